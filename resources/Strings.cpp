// String table: command hints. Each text is the long hint shown in the status bar, a line break, and
// the short text shown as tool tip.
#include "platform/services/Resources.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

namespace {

// The key is the command id itself, so a menu item or palette tool finds its texts without a
// separate string id. Each text needs exactly one line break: CM_NEWDEFAULT gives "Load the
// default page" for the status bar and "Main Menu" for the tool tip. Every command in kMenu100 and
// kMenu101 has a row here, so a new menu command should get one as well. The reverse does not
// hold: the control palette tools and the Cut, Copy and Paste commands have rows but no item in
// those menus.
const TStringRes kStrings[] = {
    {CM_SELECTTOOL, "Control selection tool\nSelect"},
    {CM_COLORLINK, "ColorLink control\nColorLink"},
    {CM_MULTISTATELINK, "MultistateLink control\nMultistateLink"},
    {CM_VALUELINK, "ValueLink control\nValueLink"},
    {CM_TEXTLINK, "TextLink control\nTextLink"},
    {CM_BARLINK, "BarLink control\nBarLink"},
    {CM_LABELLINK, "LabelLink control\nLabelLink"},
    {CM_GRAPHLINK, "GraphLink control\nGraphLink"},
    {CM_POLYFILLLINK, "PolyfillLink control\nPolyfillLink"},
    {CM_PUSHBUTTON, "PushButton control\nPushButton"},
    {CM_MULTISTATEBUTTON, "MultistateButton control\nMultistateButton"},
    {CM_PAGELINKBUTTON, "PagelinkButton control\nPageLinkButton"},
    {CM_WINEXECBUTTON, "WinExecButton control\nWinExecButton"},
    {CM_NUMERICEDIT, "NumericEdit control\nNumericEdit"},
    {CM_IMAGELINK, "ImageLink control\nImageLink"},
    {CM_HELPCONTENTS, "Help table of contents\nHelp Contents"},
    {CM_HELPUSING, "Help on using online Help\nHelp Using"},
    {CM_HELPABOUT, "About the Tavrel application\nHelp About"},
    {CM_NEWDEFAULT, "Load the default page\nMain Menu"},
    {CM_EXIT, "Quits Tavrel and prompts to save the documents\nExit"},
    {CM_EDITCUT, "Cuts the selection and puts it on the Clipboard\nCut"},
    {CM_EDITCOPY, "Copies the selection and puts it on the Clipboard\nCopy"},
    {CM_EDITPASTE, "Inserts the clipboard contents at the insertion point\nPaste"},
    {CM_FILENEW, "Creates a new LNX document\nNew"},
    {CM_FILEOPEN, "Opens an existing document\nOpen"},
    {CM_FILESAVE, "Saves this document\nSave"},
    {CM_FILESAVEAS, "Saves this document with a new name\nSave As"},
    {CM_FILEPRINTERSETUP, "Printer setup\nPrinter setup"},
    {CM_FILEPRINT, "Print current view\nPrint view"},
    {CM_FILECLOSE, "Close this document\nClose"},
    {CM_VIEWCREATE, "Add view for this document\nAdd Run/Edit View"},
    {CM_FILESEND, "Send file via mail\nSend"},
    {CM_CASCADECHILDREN, "Cascade open windows\nCascade"},
    {CM_TILECHILDREN, "Tile open windows\nTile"},
    {CM_ARRANGEICONS, "Arranges iconic windows along bottom\nArrange Icons"},
    {CM_CLOSECHILDREN, "Closes all open windows\nClose Children"},
    {CM_EXPORT, "Export file as CSV\nExport file"},
    {CM_SYSTEMCONFIG, "Modify System Configuration\nSystem Config"},
    {CM_CONFIGURETOOLS, "Configure tools menu\nConfigure Tools"},
};

}  // namespace

// The table has no end entry, so its length comes from the array itself and a new row needs no
// change here. The rows have static storage and stay valid after the call.
void InstallStringResources() {
  AddStringResources(kStrings);
}
