#pragma once

// The "Problem formats" page under the options dialog's "Filtering" entry:
// the clipboard formats, by name, that the monitor never reads. Names come
// from the clipboard now, the stored clips, the standard formats, or are
// typed; the list can go back to its default. The page writes the list only
// when the user changed it.

#include <wx/panel.h>

#include <memory>

class HistoryHost;
class wxButton;
class wxListCtrl;
class wxMenu;
class wxSizeEvent;
class wxUpdateUIEvent;

class COPFProblemFormats : public wxPanel
{
public:
    enum
    {
        ID_LIST = 10003,
        ID_DELETE = 10004,
        ID_ADD = 10005,
        ID_RESET = 10006,
        ID_STANDARD_FORMATS = 10007,
        ID_FROM_CLIPBOARD = 10008,
        ID_FROM_DATABASE = 10009,
        ID_ENTER_MANUALLY = 10010,
    };

    // The stored clips whose format names "From Database" offers.
    static constexpr int databaseClipCount = 1000;

    // "From Database" reads the clips of `history`'s history tab.
    COPFProblemFormats(wxWindow* parent, HistoryHost& history, wxWindowID id, const wxPoint& pos,
                       const wxSize& size, long style);
    ~COPFProblemFormats() override;

    void Load();
    void Save();
    // Shows the names of a stored list, each once (letter case ignored).
    void FillList(const wxString& text);
    // Appends the name unless it is empty or listed (letter case ignored).
    void AddName(const wxString& name);
    // The list in its stored form.
    wxString GetStoredForm() const;

    wxListCtrl* pListCtrl = nullptr;
    std::unique_ptr<wxMenu> pMenu;
    wxButton* pAddButton = nullptr;
    // Whether the user may have changed the list.
    bool modified = false;

private:
    void CreateControls();
    bool Holds(const wxString& name) const;

    void OnAddClick(wxCommandEvent& event);
    void OnDeleteClick(wxCommandEvent& event);
    void OnUpdateDelete(wxUpdateUIEvent& event);
    void OnResetToDefaultClick(wxCommandEvent& event);
    void OnMenu(wxCommandEvent& event);

    HistoryHost& history;

    wxDECLARE_CLASS(COPFProblemFormats);
    wxDECLARE_EVENT_TABLE();
};
