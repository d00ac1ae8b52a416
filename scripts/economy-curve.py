#!/usr/bin/env python3
"""Plays the flat's economy on the shipped tables and prints how long a new player takes.

Run: python3 scripts/economy-curve.py [--check] [TEXTASSET_DIR]

The player modelled here is an ordinary one who keeps the game open: the job pays its salary
every second (the first job, "自由职业", plus the furniture's extra gold per day), the levels
of the main story and the character chapters are played in order whenever stamina allows (one
point each, refilled one point per Vitality_Recover_Rate seconds, about 90 seconds of reading
per level) and pay their gold, and whenever the gold is there the player spends it on the
furniture step that gives the most flat experience per coin, or buys a newly unlocked piece.
Decorations and special pieces are left out: they only make things cheaper or richer.

It prints the minute of the first purchase and of every flat level up to 10 with the gold
spent by then. With --check it exits non-zero unless the first purchase comes within five
minutes and flat level 10 after two to eight hours of play, the curve the tables are tuned to.
"""
import csv
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
LEVEL_SECONDS = 90
FIRST_BUY_LIMIT = 5 * 60
LEVEL10_WINDOW = (2 * 3600, 8 * 3600)
START_SLOTS = {"Sofa": 101, "TvDask": 201, "Dask": 301, "Fan": 401, "Chest": 501, "Bed": 601,
               "Tv": 701, "Shoebox": 801, "DiningTables": 901, "Washer": 1001}
BOUGHT_AT_START = {"Sofa", "Dask", "Bed"}


def rows(folder, name):
    with open(os.path.join(folder, name), encoding="utf-8-sig", newline="") as f:
        return list(csv.DictReader(f))


def steps(cell):
    # A text without "|" gives no steps at all, as in the game.
    if "|" not in cell:
        return []
    return [int(x) if x.strip() else 0 for x in cell.strip('"').split("|")]


def ceil_price(base, discount):
    return -((-base * (10000 - discount)) // 10000) if discount < 10000 else 0


class Slot:
    def __init__(self, name, record, bought):
        self.name, self.record = name, record
        self.level = 1 if bought else 0
        self.status = 2 if bought else 0


def play(folder, top):
    suites = {int(r["Id"]): r for r in rows(folder, "NormalFurniture.csv")}
    house = [int(r["Exp"]) for r in rows(folder, "HouseLv.csv")]
    consts = {r["STR_key"]: int(r["Value"]) for r in rows(folder, "Global_Const.csv")}
    jobs = rows(folder, "job.csv")
    groups = sorted(rows(folder, "GroupConfig.csv"), key=lambda r: (int(r["Belong"]) > 100, int(r["Id"])))
    salary_per_day = int(next(j for j in jobs if j["Job_Desc"] == "自由职业")["Job_Salary"])

    slots = [Slot(n, rec, n in BOUGHT_AT_START) for n, rec in START_SLOTS.items()]
    gold, level, exp, extra_per_day = consts["Start_Gold"], 1, 0, 0
    stamina, stamina_max = consts["Max_Vitality"], consts["Max_Vitality"]
    recover = consts["Vitality_Recover_Rate"]
    story = [int(g["BasicItemNum"]) for g in groups if g["BasicItemId"] == "10000"]
    t, next_level_done, recover_at = 0, None, recover
    first_buy, spent, marks = None, 0, []

    def offers():
        for s in slots:
            r = suites[s.record]
            if level < int(r["SceneValue"]):
                continue
            prices = steps(r["UpLevel"])
            if s.status == 1:
                yield ceil_price(prices[0], 0) if prices else 0, 0, s
            elif s.status == 2 and s.level < len(prices):
                yield ceil_price(prices[s.level], 0), int(r["Exp"]), s

    dead_end = None
    while level < top and t < 400 * 3600:
        for s in slots:
            if s.status == 0 and level >= int(suites[s.record]["SceneValue"]):
                s.status = 1
        # New pieces first (they open more steps), then the step with the most experience a coin.
        offered = list(offers())
        if not offered:
            dead_end = level
            break
        affordable = [o for o in offered if o[0] <= gold]
        choice = min(affordable, key=lambda o: (o[1] != 0, o[0] / max(o[1], 1)), default=None)
        if choice is not None:
            price, gain, s = choice
            gold -= price
            spent += price
            if first_buy is None and price > 0:
                first_buy = t
            r = suites[s.record]
            buffs = steps(r["BuffValue"])
            if s.status == 1:
                s.status, s.level = 2, 1
            else:
                if int(r["BuffID"]) == 1001 and s.level < len(buffs):
                    extra_per_day += buffs[s.level]
                s.level += 1
                exp += gain
                if s.level == len(steps(r["UpLevel"])) and int(r["NextId"]) != 0:
                    s.record, s.level = int(r["NextId"]), 0
            while level < len(house) and exp >= house[level]:
                exp -= house[level]
                level += 1
                marks.append((level, t, spent))
            continue
        # Nothing to buy yet: a second passes, a level is read, stamina comes back.
        t += 1
        gold += (salary_per_day + extra_per_day) / 86400
        if t >= recover_at:
            stamina = min(stamina_max, stamina + 1)
            recover_at = t + recover
        if next_level_done is not None and t >= next_level_done:
            gold += story.pop(0)
            next_level_done = None
        if next_level_done is None and story and stamina > 0:
            stamina -= 1
            next_level_done = t + LEVEL_SECONDS
        gold = math.floor(gold * 1000) / 1000
    return first_buy, marks, dead_end


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    folder = args[0] if args else os.path.join(HERE, "..", "resources", "textasset")
    top = len(rows(folder, "HouseLv.csv"))
    first_buy, marks, dead_end = play(folder, top)
    print(f"first purchase: minute {first_buy / 60:.1f}" if first_buy is not None else "first purchase: never")
    print("flat level  minute  hours  gold spent")
    for level, t, spent in marks:
        print(f"{level:10d}  {t / 60:6.0f}  {t / 3600:5.2f}  {spent:10d}")
    if not check:
        return 0
    faults = []
    if first_buy is None or first_buy > FIRST_BUY_LIMIT:
        faults.append("the first purchase does not come within five minutes")
    reached = next((t for level, t, _ in marks if level == 10), None)
    if reached is None or not LEVEL10_WINDOW[0] <= reached <= LEVEL10_WINDOW[1]:
        faults.append("flat level 10 is not reached after two to eight hours of play")
    if dead_end is not None:
        faults.append(f"at flat level {dead_end} no furniture step is left to buy: the flat can never grow further")
    for fault in faults:
        print("economy-curve:", fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
