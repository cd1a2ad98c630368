#include "Utility/TabMenus.h"

#include "Utility/AppFolders.h"
#include "Utility/Helpers.h"

#include <wx/accel.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <memory>

wxBitmap MenuPicture(const wxString& name)
{
    const wxImage image =
        LoadImageFromResourceZip(resourceZipUrl, "icons\\" + name + ".png", wxBITMAP_TYPE_PNG);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

wxString WithShortcutText(const wxString& label, const wxString& shortcut)
{
    if (shortcut.empty())
        return label;
    // Texts such as "Ctrl+F4" become accelerators of the main window and are
    // shown in the menu's shortcut column. This toolkit shows nothing there
    // for texts that name no single key combination (" Enter \ Space"),
    // which the tab's key handler serves: those stand after the label.
    wxLogNull notAnAccelerator;
    std::unique_ptr<wxAcceleratorEntry> accelerator(wxAcceleratorEntry::Create(shortcut));
    if (accelerator)
        return label + shortcut;
    wxString hint = shortcut;
    hint.Trim(false).Trim(true);
    return label + "    " + hint;
}

wxString MenuEntryLabel(const MenuEntry& entry)
{
    const wxString text = wxGetTranslation(entry.label);
    return WithShortcutText((entry.mnemonic ? "&" : "") + text + entry.suffix, entry.shortcut);
}

void AppendMenuEntries(wxMenu* menu, std::initializer_list<MenuEntry> entries)
{
    for (const MenuEntry& entry : entries) {
        if (!entry.label) {
            menu->AppendSeparator();
            continue;
        }
        const wxBitmap picture = entry.picture ? MenuPicture(entry.picture) : wxBitmap();
        AppendMenuItemWithBitmaps(menu, entry.id, MenuEntryLabel(entry), wxString(), picture,
                                  picture, entry.kind);
    }
}

wxMenuItem* AppendSubMenu(wxMenu* menu, const wxString& label, wxMenu* subMenu)
{
    return AppendMenuItemWithBitmaps(menu, wxID_ANY, label, wxString(), wxNullBitmap, wxNullBitmap,
                                     wxITEM_NORMAL, subMenu);
}

wxToolBar* CreateTabToolBar(wxWindow* mainWindow, bool small,
                            std::initializer_list<ToolEntry> tools)
{
    auto* toolBar = new wxToolBar(mainWindow, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER, "toolbar");
    const int side = Scaled(mainWindow, small ? 16 : 32);
    toolBar->SetToolBitmapSize(wxSize(side, side));
    for (const ToolEntry& tool : tools) {
        if (!tool.picture) {
            toolBar->AddSeparator();
            continue;
        }
        const wxString name = wxString(tool.picture) + (small ? "" : "_32");
        // The labels are the menu items' own; a tooltip shows no mnemonic.
        const wxString tip =
            wxStripMenuCodes(wxGetTranslation(tool.label), wxStrip_Mnemonics) + tool.keys;
        toolBar->AddTool(tool.id, wxString(), MenuPicture(name), wxNullBitmap, wxITEM_NORMAL, tip,
                         wxString());
    }
    toolBar->Realize();
    // Its own size until the main window lays it out.
    toolBar->SetSize(toolBar->GetBestSize());
    toolBar->Hide();
    if (wxSizer* sizer = mainWindow->GetSizer())
        sizer->Insert(0, toolBar, 0, wxEXPAND);
    return toolBar;
}
