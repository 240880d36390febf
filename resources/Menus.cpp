// Main menus 100 (multi-document frame) and 101 (single-document frame), accelerator table 100.
// Top-level separators delimit the merge groups: file | edit | container | object | window | help.
#include "platform/services/Resources.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

namespace {

constexpr TMenuItemRes kSep = {MF_SEPARATOR, 0, nullptr};
// Closes the popup opened last. The menus are flat lists, so a missing kEnd would pull the
// following top-level entries into that popup.
constexpr TMenuItemRes kEnd = {MF_END, 0, nullptr};

// The four separators outside the popups make the groups: File, two empty groups, Configure, then
// Tools, Window and Help together. The text after a tab, as in Ctrl+S, is only a label; the key
// itself is bound in kAccel100.
const TMenuItemRes kMenu100[] = {
    {MF_POPUP, 0, "&File"},
    {0, CM_FILENEW, "&New"},
    {0, CM_FILEOPEN, "&Open..."},
    {0, CM_FILECLOSE, "&Close"},
    kSep,
    {0, CM_NEWDEFAULT, "New Default"},
    kSep,
    {MF_GRAYED, CM_FILESAVE, "&Save"},
    {MF_GRAYED, CM_FILESAVEAS, "Save &As..."},
    kSep,
    {0, CM_EXPORT, "&Export..."},
    kSep,
    {0, CM_FILEPRINT, "&Print..."},
    {0, CM_FILEPRINTERSETUP, "P&rinter Setup..."},
    kSep,
    {MF_GRAYED, CM_FILESEND, "Sen&d..."},
    kSep,
    {0, CM_EXIT, "E&xit\tAlt+F4"},
    kEnd,
    kSep,
    kSep,
    kSep,
    {MF_POPUP, 0, "&Configure"},
    {0, CM_SYSTEMCONFIG, "&System Configuration...\tCtrl+S"},
    kEnd,
    kSep,
    {MF_POPUP, 0, "&Tools"},
    {0, CM_CONFIGURETOOLS, "&Configure Tools..."},
    kSep,
    kEnd,
    {MF_POPUP, 0, "&Window"},
    {0, CM_CASCADECHILDREN, "&Cascade"},
    {0, CM_TILECHILDREN, "&Tile"},
    {0, CM_ARRANGEICONS, "Arrange &Icons"},
    {0, CM_CLOSECHILDREN, "C&lose All"},
    {0, CM_VIEWCREATE, "Run/Edit &View"},
    kEnd,
    {MF_POPUP, 0, "&Help"},
    {0, CM_HELPCONTENTS, "&Contents"},
    {0, CM_HELPUSING, "&Using help"},
    kSep,
    {0, CM_HELPABOUT, "&About..."},
    kEnd,
};

// Differs from kMenu100 in having no Window popup and no Ctrl+S label, which fits
// InstallMenuResources: it registers no accelerator table for IDM_SDIMAIN. The File commands are
// the same in both, so a change there belongs in both lists.
const TMenuItemRes kMenu101[] = {
    {MF_POPUP, 0, "&File"},
    {0, CM_FILENEW, "&New"},
    {0, CM_FILEOPEN, "&Open..."},
    {0, CM_FILECLOSE, "&Close"},
    kSep,
    {MF_GRAYED, CM_FILESAVE, "&Save"},
    {MF_GRAYED, CM_FILESAVEAS, "Save &As..."},
    kSep,
    {0, CM_EXPORT, "&Export..."},
    kSep,
    {0, CM_FILEPRINT, "&Print..."},
    {0, CM_FILEPRINTERSETUP, "P&rinter Setup..."},
    kSep,
    {MF_GRAYED, CM_FILESEND, "Se&nd..."},
    kSep,
    {0, CM_EXIT, "E&xit\tAlt+F4"},
    kEnd,
    kSep,
    kSep,
    kSep,
    {MF_POPUP, 0, "&Configure"},
    {0, CM_SYSTEMCONFIG, "&System Configuration..."},
    kEnd,
    kSep,
    {MF_POPUP, 0, "&Tools"},
    {0, CM_CONFIGURETOOLS, "&Configure Tools..."},
    kSep,
    kEnd,
    {MF_POPUP, 0, "&Help"},
    {0, CM_HELPCONTENTS, "&Contents"},
    {0, CM_HELPUSING, "&Using help"},
    kSep,
    {0, CM_HELPABOUT, "&About..."},
    kEnd,
};

constexpr WORD kKeyF3 = 0x72;  // VK_F3
// With FVIRTKEY the 'S' is a key code and not a character, so Ctrl+S matches whatever the state of
// Caps Lock. The F3 command has no entry in either menu.
const TAccelRes kAccel100[] = {
    {FVIRTKEY | FCONTROL, 'S', CM_SYSTEMCONFIG},
    {FVIRTKEY, kKeyF3, CM_EDITFINDNEXT},
};

}  // namespace

void InstallMenuResources() {
  AddMenuResource(IDM_MDIMAIN, kMenu100);
  AddMenuResource(IDM_SDIMAIN, kMenu101);
  AddAccelResource(IDM_MDIMAIN, kAccel100);
}
