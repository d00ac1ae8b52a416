#pragma once

namespace quistel {

// Adds the play-script commands of the notices:
//   show-banner TEXT        a notice banner (0.8 s, rising 141)
//   show-error-banner TEXT  the same as an error banner
//   expect-banner TEXT      a banner showing exactly TEXT is on screen now (shown, not faded out)
//   expect-no-banner [TEXT] no banner (showing TEXT) is on screen
//   show-gold-tip MONEY     the rising "+MONEY"
//   show-mask / hide-mask   take and give back one hold on the input mask
//   expect-mask / expect-no-mask
//   expect-red-dot PATH / expect-no-red-dot PATH   whether the node wears a red dot
void RegisterNoticeScriptCommands();

}  // namespace quistel
