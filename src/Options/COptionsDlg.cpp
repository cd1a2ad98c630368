#include "Options/COptionsDlg.h"

#include "GUI/TwoStepCreate.h"
#include "Options/COPAdvanced.h"
#include "Options/COPApplicationFilters.h"
#include "Options/COPFProblemFormats.h"
#include "Options/COPGeneral.h"
#include "Options/COPHotKeys.h"
#include "Options/COPInterface.h"
#include "Options/COPMouse.h"
#include "Options/COPPaste.h"
#include "Options/COPSmartCapture.h"
#include "Utility/AppFolders.h"
#include "Utility/Helpers.h"

#include <wx/config.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include <functional>

namespace {

// The rows of the page tree get this much more than the height the tree
// computes from its font, whatever the font's size.
constexpr double pageTreeRowSpacing = 1.4;

// A tree whose computed row height can be stretched. The toolkit's tree on
// this platform is the generic one, which has no setter; the height is set
// again whenever the tree computes it anew.
class PageTree : public wxTreeCtrl
{
public:
    PageTree(wxWindow* parent, wxWindowID id, const wxSize& size, long style)
        : wxTreeCtrl(parent, id, wxDefaultPosition, size, style, wxDefaultValidator, "pageTree")
    {}

    void StretchRows(double factor)
    {
        stretch = factor;
        Stretch();
    }

    bool SetFont(const wxFont& font) override
    {
        const bool changed = wxTreeCtrl::SetFont(font);
        CalculateLineHeight();
        Stretch();
        return changed;
    }

private:
    void Stretch()
    {
        CalculateLineHeight();
        m_lineHeight = static_cast<int>(m_lineHeight * stretch);
        m_dirty = true;
        Refresh();
    }

    double stretch = 1.0;
};

// Where a page of the table goes in the tree.
enum class Place
{
    top,
    folder,
    underFolder,
};

} // namespace

wxIMPLEMENT_CLASS(COPDummyFolder, wxPanel);

COPDummyFolder::COPDummyFolder(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size, long style)
    : message(_("Please select a subentry from the list!"))
{
    wxPanel::Create(parent, id, pos, size, style, "panel");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    sizer->AddStretchSpacer(1);
    auto* text = new wxStaticText(this, wxID_STATIC, message, wxDefaultPosition, wxDefaultSize,
                                  wxALIGN_CENTRE_HORIZONTAL);
    text->Wrap(Scaled(this, 350));
    sizer->Add(text, 1, wxEXPAND, 0);
    sizer->AddStretchSpacer(2);
    Centre(wxBOTH);
}

wxIMPLEMENT_CLASS(COptionsDlg, wxDialog);

wxBEGIN_EVENT_TABLE(COptionsDlg, wxDialog)
    EVT_TREE_SEL_CHANGING(ID_PAGE_TREE, COptionsDlg::OnPageTreeSelChanging)
    EVT_TREE_SEL_CHANGED(ID_PAGE_TREE, COptionsDlg::OnPageTreeSelChanged)
    EVT_BUTTON(wxID_OK, COptionsDlg::OnOkClick)
wxEND_EVENT_TABLE()

COptionsDlg::COptionsDlg(wxWindow* parent, HistoryHost& history, OptionsHost& host, wxWindowID id,
                         const wxString& caption, const wxPoint& pos, const wxSize& size,
                         long style)
    : history(history), host(host)
{
    Create(parent, id, caption, pos, size, style);
}

bool COptionsDlg::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                         const wxPoint& pos, const wxSize& size, long style)
{
    if (!CreateDialogInTwoSteps(*this, &COptionsDlg::CreateControls, parent, id, caption, pos, size,
                                style))
        return false;
    // Shown once the dialog has its size: a page laid out before is given
    // none, too narrow for the property grids' description box.
    SelectLastPage();
    pageTree->SetFocus();
    return true;
}

COptionsDlg::~COptionsDlg()
{
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
        config->Write("/Options/OptionsPage", currentPageName);
        config->Flush();
        BackupConfigFile(dataDir + "kestrilog.cfg", true);
    }
    pFHotKeyInApplication.reset();
    pFProblemFormats.reset();
    pGeneral.reset();
    pHotKey.reset();
    pMouse.reset();
    pSmartCapture.reset();
    pPaste.reset();
    pInterface.reset();
    pAdvanced.reset();
    pFiltering.reset();
    pFProblemApplication.reset();
}

void COptionsDlg::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    headerBand = new wxPanel(this, ID_HEADER_BAND, wxDefaultPosition, wxDefaultSize,
                             wxNO_BORDER | wxTAB_TRAVERSAL, "headerBand");
    headerBand->SetBackgroundColour(wxColour(255, 193, 37));
    sizer->Add(headerBand, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    auto* bandSizer = new wxBoxSizer(wxVERTICAL);
    headerBand->SetSizer(bandSizer);
    headerText = new wxStaticText(headerBand, wxID_STATIC, wxEmptyString, wxDefaultPosition,
                                  wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL, "headerText");
    headerText->SetForegroundColour(*wxBLACK);
    headerText->SetBackgroundColour(wxColour(255, 193, 37));
    headerText->SetFont(wxFont(24, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                               false, "Times New Roman"));
    bandSizer->Add(headerText, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(row, 1, wxEXPAND | wxALL, 5);
    auto* tree = new PageTree(this, ID_PAGE_TREE, wxSize(Scaled(this, 150), -1),
                              wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE);
    tree->SetFont(wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    tree->StretchRows(pageTreeRowSpacing);
    pageTree = tree;
    row->Add(pageTree, 0, wxEXPAND | wxALL, 5);
    auto* box = new wxStaticBox(this, wxID_ANY, wxEmptyString);
    pageHolder = new wxStaticBoxSizer(box, wxHORIZONTAL);
    row->Add(pageHolder, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    sizer->Add(3, 3);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    sizer->Add(3, 3);

    CreatePagesAndFillTree();
}

void COptionsDlg::CreatePagesAndFillTree()
{
    const wxTreeItemId root = pageTree->AddRoot("Root");
    wxTreeItemId folder;
    wxSize largest(0, 0);
    const wxSize size = wxDefaultSize;
    const wxPoint pos = wxDefaultPosition;

    // Makes one page of the table and its item.
    const auto add = [&](auto& member, auto* page, const char* text, Place place) {
        member.reset(page);
        AddPage(member.get(), largest);
        const wxTreeItemId parent = place == Place::underFolder ? folder : root;
        const wxTreeItemId item = pageTree->AppendItem(parent, wxGetTranslation(text), -1, -1,
                                                       new wxOPTreeItemData(member.get()));
        if (place == Place::folder)
            folder = item;
    };

    const long style = wxTAB_TRAVERSAL;
    add(pGeneral, new COPGeneral(this, host, ID_PAGE, pos, size, style), wxTRANSLATE("General"),
        Place::top);
    add(pHotKey, new COPHotKeys(this, host, ID_HOT_KEY_PAGE, pos, size, style),
        wxTRANSLATE("Hot keys"), Place::top);
    add(pSmartCapture, new COPSmartCapture(this, host, ID_HOT_KEY_PAGE, pos, size, style),
        wxTRANSLATE("Smart Capture"), Place::top);
    add(pMouse, new COPMouse(this, host, ID_HOT_KEY_PAGE, pos, size, style), wxTRANSLATE("Mouse"),
        Place::top);
    add(pInterface, new COPInterface(this, host, ID_PAGE, pos, size, style),
        wxTRANSLATE("Interface"), Place::top);
    add(pPaste, new COPPaste(this, host, ID_PASTE_PAGE, pos, size, style),
        wxTRANSLATE("Paste options"), Place::top);
    add(pFiltering, new COPDummyFolder(this, ID_FOLDER_PAGE, pos, size, style),
        wxTRANSLATE("Filtering"), Place::folder);
    add(pFProblemApplication, new COPFProblemApplication(this, ID_PAGE, pos, size, style),
        wxTRANSLATE("Problem applications"), Place::underFolder);
    add(pFProblemFormats, new COPFProblemFormats(this, history, ID_PAGE, pos, size, style),
        wxTRANSLATE("Problem formats"), Place::underFolder);
    add(pFHotKeyInApplication, new COPFHotKeyInApplication(this, ID_PAGE, pos, size, style),
        wxTRANSLATE("Hot keys"), Place::underFolder);
    add(pAdvanced, new COPAdvanced(this, host, ID_PAGE, pos, size, style), wxTRANSLATE("Advanced"),
        Place::top);

    pageHolder->SetMinSize(largest + wxSize(60, 30));
    // Every page's item in sight, none of their texts cut (translations are
    // longer than the width the tree starts with).
    pageTree->ExpandAll();
    int width = Scaled(this, 150);
    const std::function<void(const wxTreeItemId&, int)> measure = [&](const wxTreeItemId& parent,
                                                                      int level) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = pageTree->GetFirstChild(parent, cookie); item.IsOk();
             item = pageTree->GetNextChild(parent, cookie)) {
            const int text = pageTree->GetTextExtent(pageTree->GetItemText(item)).x;
            width = std::max(width, static_cast<int>(pageTree->GetIndent()) * (level + 1) +
                                        static_cast<int>(pageTree->GetSpacing()) + text + 20);
            measure(item, level + 1);
        }
    };
    measure(root, 0);
    pageTree->SetMinSize(wxSize(width, -1));
}

void COptionsDlg::AddPage(wxPanel* page, wxSize& largest)
{
    pageHolder->Add(page, 1, wxEXPAND | wxALL, 5);
    page->Fit();
    const wxSize size = page->GetSize();
    largest.x = std::max(largest.x, size.x);
    largest.y = std::max(largest.y, size.y);
    pageHolder->Hide(page);
}

void COptionsDlg::SelectLastPage()
{
    const wxConfigBase* config = wxConfigBase::Get(false);
    currentPageName = config ? config->Read("/Options/OptionsPage", wxString()) : wxString();
    wxTreeItemId item = FindTreeItemByText(pageTree, currentPageName);
    if (!item.IsOk()) {
        wxTreeItemIdValue cookie;
        item = pageTree->GetFirstChild(pageTree->GetRootItem(), cookie);
    }
    if (item.IsOk())
        pageTree->SelectItem(item);
}

void COptionsDlg::OnPageTreeSelChanging(wxTreeEvent&)
{
    // Before the first selection this tree reports its hidden root.
    const wxTreeItemId selected = pageTree->GetSelection();
    if (!selected.IsOk() || selected == pageTree->GetRootItem())
        return;
    auto* data = dynamic_cast<wxOPTreeItemData*>(pageTree->GetItemData(selected));
    wxCHECK_RET(data, "OnPageTreeSelChanging: wxOPTreeItemData is NULL");
    pageHolder->Hide(data->page);
    pageHolder->Layout();
}

void COptionsDlg::OnPageTreeSelChanged(wxTreeEvent&)
{
    const wxTreeItemId selected = pageTree->GetSelection();
    if (!selected.IsOk() || selected == pageTree->GetRootItem())
        return;
    auto* data = dynamic_cast<wxOPTreeItemData*>(pageTree->GetItemData(selected));
    wxCHECK_RET(data, "OnPageTreeSelChanged: wxOPTreeItemData is NULL");
    pageHolder->Show(data->page);
    data->page->Layout();
    pageHolder->Layout();
    const wxString text = pageTree->GetItemText(selected);
    headerText->SetLabel(text);
    headerBand->Layout();
    currentPageName = text;
}

void COptionsDlg::OnOkClick(wxCommandEvent& event)
{
    pGeneral->Save();
    pHotKey->Save();
    pMouse->Save();
    pSmartCapture->Save();
    pInterface->Save();
    pPaste->Save();
    pFProblemApplication->Save();
    pFProblemFormats->Save();
    pFHotKeyInApplication->Save();
    pAdvanced->Save();
    event.Skip();
}
