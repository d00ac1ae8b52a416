#!/usr/bin/env python3
"""Plays the flat's economy on the shipped tables and prints how long a new player takes.

Run: python3 scripts/economy-curve.py [--check] [TEXTASSET_DIR]

The player modelled here is an ordinary one who keeps the game open: the job pays on its tick
(one second in, then every three seconds, the salary and the furniture's extra gold per day ÷
86400 × Work_Rate, truncated) and earns one point of job experience a tick, which promotes
along the career line; the levels of the main story and the character chapters are played in
order whenever stamina allows (one point each, refilled one point per Vitality_Recover_Rate
seconds, about 90 seconds of reading per level), pay their gold and a point of IQ or EQ in
turn, and the player moves to the best-paid career those points unlock; whenever the gold is
there the player spends it on the furniture step that gives the most flat experience per coin,
or buys a newly unlocked piece. Decorations, special pieces and job events are left out: they
only make things cheaper or richer.

It prints the minute of the first purchase, of each of the first five pieces bought after the
start and of every flat level with the gold spent by then, the careers taken and the
promotions on the way, and how long each promotion takes from the start of its career line.
With --check it exits non-zero unless the first purchase comes within five minutes and flat
level 10 after two to eight hours of play, the curve the tables are tuned to.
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
TICK_PERIOD, FIRST_TICK = 3, 1
FIRST_PIECES = 5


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


class Career:
    """The job held and the experience of each career line, as the job service keeps them."""

    def __init__(self, jobs, start_id):
        self.jobs = {int(j["Job_ID"]): j for j in jobs}
        self.current = start_id
        self.exp = {start_id: 0}
        self.log = []

    def salary(self):
        return int(self.jobs[self.current]["Job_Salary"])

    def needs(self, job):
        iq = eq = 0
        for cell in (job["Job_Req1"], job["Job_Req2"]):
            if "|" in cell:
                kind, amount = (int(x) for x in cell.split("|"))
                if kind == 1:
                    iq += amount
                else:
                    eq += amount
        return iq, eq

    def take_best(self, t, iq, eq):
        held = {self.jobs[k]["Job_Desc"] for k in self.exp}
        for job in self.jobs.values():
            need_iq, need_eq = self.needs(job)
            if job["Job_LV"] == "1" and job["Job_Desc"] not in held and iq >= need_iq and eq >= need_eq:
                self.exp[int(job["Job_ID"])] = 0
        best = max(self.exp, key=lambda k: int(self.jobs[k]["Job_Salary"]))
        if best != self.current:
            self.current = best
            self.log.append((t, "takes", self.jobs[best]))

    def tick(self, t):
        cur = self.jobs[self.current]
        self.exp[self.current] += 1
        nxt = self.jobs.get(int(cur["Next_ID"]))
        if nxt is None:
            self.exp[self.current] = min(self.exp[self.current], int(cur["Job_Req_Exp"]))
        elif self.exp[self.current] >= int(nxt["Job_Req_Exp"]):
            self.exp[int(nxt["Job_ID"])] = self.exp.pop(self.current)
            self.current = int(nxt["Job_ID"])
            self.log.append((t, "promoted to", nxt))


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
    career = Career(jobs, 10001000)
    iq, eq = consts["Start_Iq"], consts["Start_Eq"]
    work_rate = consts["Work_Rate"]
    pieces = []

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
                pieces.append((t, suites[s.record]["Name"], price))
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
        if t >= FIRST_TICK and (t - FIRST_TICK) % TICK_PERIOD == 0:
            gold += (career.salary() + extra_per_day) * work_rate // 86400
            career.tick(t)
        if t >= recover_at:
            stamina = min(stamina_max, stamina + 1)
            recover_at = t + recover
        if next_level_done is not None and t >= next_level_done:
            gold += story.pop(0)
            next_level_done = None
            if len(story) % 2 == 0:
                iq += 1
            else:
                eq += 1
            career.take_best(t, iq, eq)
        if next_level_done is None and story and stamina > 0:
            stamina -= 1
            next_level_done = t + LEVEL_SECONDS
        gold = math.floor(gold * 1000) / 1000
    return first_buy, marks, dead_end, pieces[:FIRST_PIECES], career.log


def line_promotions(jobs):
    """Each career line from its first job: the hours of play each promotion takes."""
    by_id = {int(j["Job_ID"]): j for j in jobs}
    lines = []
    for job in jobs:
        if job["Job_LV"] != "1":
            continue
        steps_of_line, nxt = [], by_id.get(int(job["Next_ID"]))
        while nxt is not None:
            steps_of_line.append((int(nxt["Job_LV"]), int(nxt["Job_Req_Exp"]) * TICK_PERIOD, int(nxt["Job_Salary"])))
            nxt = by_id.get(int(nxt["Next_ID"]))
        lines.append((job, steps_of_line))
    return lines


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    folder = args[0] if args else os.path.join(HERE, "..", "resources", "textasset")
    top = len(rows(folder, "HouseLv.csv"))
    first_buy, marks, dead_end, pieces, jobs_held = play(folder, top)
    print(f"first purchase: minute {first_buy / 60:.1f}" if first_buy is not None else "first purchase: never")
    print("first pieces bought  minute  price")
    for t, name, price in pieces:
        print(f"{name:>14}  {t / 60:6.1f}  {price:5d}")
    print("careers            minute  job")
    work_rate = int(next(r["Value"] for r in rows(folder, "Global_Const.csv") if r["STR_key"] == "Work_Rate"))
    for t, what, job in jobs_held:
        # What the job really pays a minute: whole gold a tick, as the game truncates it.
        per_minute = int(job["Job_Salary"]) * work_rate // 86400 * (60 // TICK_PERIOD)
        print(f"{what:>14}  {t / 60:8.0f}  {job['Job_Desc']} Lv{job['Job_LV']} ({per_minute}/分钟)")
    print("promotions from a line's start (hours of play)")
    for job, line in line_promotions(rows(folder, "job.csv")):
        times = ", ".join(f"Lv{lv} {seconds / 3600:.2f}" for lv, seconds, _ in line) or "one level"
        print(f"  {job['Job_Desc']}: {times}")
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
