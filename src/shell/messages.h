// The shell's own texts: the start-up notice, the fatal start-up messages
// and the status-line template. Other modules keep the prompts they show.
#pragma once

namespace vx::messages {

// Start-up notice: the product block (colour 11), the disclaimer (colour 12)
// and the closing line naming what the package holds.
inline constexpr const char* kNoticeBlock[] = {
    "VELLUMAX",
    "Copyright (C) The VELLUMAX authors. All rights reserved.",
    "Drawing Office, 1 Vellum Row, Lineford",
    "Telephone 000 000 0000",
};
inline constexpr const char* kDisclaimer[] = {
    "By using this program you agree to use VELLUMAX entirely",
    "at your own risk, and will indemnify and hold harmless its",
    "author and distributors against any action resulting from",
    "use of VELLUMAX.  The author and distributors of VELLUMAX",
    "do not warrant it fit or suitable for any particular purpose.",
};
inline constexpr const char* kPackageLine = "This package includes VELLUMAX, its symbol library and its picture pages.";
inline constexpr const char* kPressAnyKey = "Press any key when ready";

// Fatal start-up checks.
inline constexpr const char* kOutOfMemory = "Out of memory.";
inline constexpr const char* kNeedsGraphics = "This software needs a VGA or an EGA graphic card.";
inline constexpr const char* kNeedsMouse = "This software needs a MS compatible mouse.";
inline constexpr const char* kInstallMouse = "Install your mouse and start again.";
inline constexpr const char* kMissingFile = "Unable to find this file in the working directory : ";

// Status line: free share of the instance table at row 1, column 40.
inline constexpr const char* kFreeShare = "###.# %";

}  // namespace vx::messages
