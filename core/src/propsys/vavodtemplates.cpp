// The editor pages' templates: only the control ids and kinds matter to the
// pages; the layout is a plain column.
#include "core/src/platform/win/ctl/button.h"
#include "core/src/platform/win/ctl/edit.h"
#include "core/src/platform/win/ctl/listbox.h"
#include "core/src/platform/win/ctl/updown.h"
#include "core/src/propsys/vavodeditors.h"

namespace {

using plat::win::DLGITEM_ENTRY;
using plat::win::DLGTEMPLATE_ENTRY;
using namespace plat::win::ctl;

constexpr DWORD kPage = WS_CHILD | plat::win::DS_CONTROL;
constexpr DWORD kEdit = WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// Each up-down follows its edit, whose buddy it becomes.
constexpr DWORD kSpin = WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;

#define EDIT(id, row) \
  { WC_EDITA, "", id, kEdit, 0, 8, static_cast<short>(8 + 28 * (row)), 160, 22 }
#define SPIN(id, row) \
  { UPDOWN_CLASSA, "", id, kSpin, 0, 0, static_cast<short>(8 + 28 * (row)), 16, 22 }

const DLGITEM_ENTRY kText[] = {EDIT(3012, 0)};
const DLGITEM_ENTRY kTwoReals[] = {EDIT(3012, 0), EDIT(3013, 1)};
const DLGITEM_ENTRY kMultiLine[] = {
    {WC_EDITA, "", 3026,
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0, 8, 8, 220,
     120}};
const DLGITEM_ENTRY kOneNumber[] = {EDIT(3012, 0), SPIN(3016, 0)};
const DLGITEM_ENTRY kTwoNumbers[] = {EDIT(3012, 0), SPIN(3016, 0), EDIT(3013, 1), SPIN(3017, 1)};
const DLGITEM_ENTRY kFourNumbers[] = {EDIT(3012, 0), SPIN(3016, 0), EDIT(3013, 1), SPIN(3017, 1),
                                      EDIT(3014, 2), SPIN(3018, 2), EDIT(3015, 3), SPIN(3019, 3)};
const DLGITEM_ENTRY kBool[] = {
    {WC_BUTTONA, "True", 3020, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 8, 8, 100, 18},
    {WC_BUTTONA, "False", 3021, WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 8, 30, 100, 18}};
const DLGITEM_ENTRY kEnum[] = {
    {WC_LISTBOXA, "", 3012, WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 0, 8, 8, 200, 120}};
const DLGITEM_ENTRY kThreeReals[] = {EDIT(3012, 0), EDIT(3013, 1), EDIT(3014, 2)};

#undef EDIT
#undef SPIN

#define PAGE(id, items) \
  { id, kPage, 0, 0, 0, 240, 140, "", items, static_cast<int>(sizeof items / sizeof items[0]) }
const DLGTEMPLATE_ENTRY kTemplates[] = {
    PAGE(203, kText),      PAGE(204, kTwoReals),   PAGE(205, kMultiLine),
    PAGE(206, kOneNumber), PAGE(207, kTwoNumbers), PAGE(208, kFourNumbers),
    PAGE(209, kBool),      PAGE(210, kEnum),       PAGE(213, kThreeReals),
};
#undef PAGE

const plat::win::DIALOG_RESOURCE_MODULE kModule = {kTemplates,
                                                   static_cast<int>(sizeof kTemplates / sizeof kTemplates[0])};

}  // namespace

const plat::win::DIALOG_RESOURCE_MODULE* PropertyEditorTemplates() { return &kModule; }
