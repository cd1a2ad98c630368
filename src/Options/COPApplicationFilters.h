#pragma once

// The two application lists of the options dialog's "Filtering" entry: the
// programs whose clipboard the monitor must not read ("Problem applications")
// and the programs in which the global hot keys and mouse triggers do
// nothing ("Hot keys"). One design with two settings: each page shows its
// list with the programs' icons, adds programs through the add-application
// button, removes the selected ones, and writes the list when the dialog's
// OK saves it.

#include <wx/imaglist.h>
#include <wx/panel.h>

#include <memory>
#include <vector>

class wxListCtrl;
class wxSizeEvent;
class wxUpdateUIEvent;

namespace platform {
class AppIconFinder;
}

class COPFApplicationList : public wxPanel
{
public:
    enum
    {
        ID_LIST = 10003,
        ID_DELETE = 10004,
        ID_ADD = 10005,
    };

    ~COPFApplicationList() override;

    void Load();
    void Save();
    // Adds the program at `path` at the end of the list. Unless `loading`, a
    // program whose file name is listed already (in any letter case) is
    // refused with a message, and so is a path holding "*", the list's
    // separator.
    void AddApplication(const wxString& path, bool loading);

    // The stored form of a list: every path followed by "*".
    static wxString JoinPaths(const std::vector<wxString>& paths);

    wxListCtrl* pListCtrl = nullptr;
    wxImageList imageList;
    // The full path of each item, in the list's order.
    std::vector<wxString> paths;

protected:
    COPFApplicationList(const char* key, const char* explanation);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                long style);

private:
    void CreateControls();

    void OnApplicationSelected(wxCommandEvent& event);
    void OnDeleteClick(wxCommandEvent& event);
    void OnUpdateDelete(wxUpdateUIEvent& event);

    // The configuration key of the list and the page's text (untranslated).
    const char* key;
    const char* explanation;
    std::unique_ptr<platform::AppIconFinder> iconFinder;

    wxDECLARE_CLASS(COPFApplicationList);
    wxDECLARE_EVENT_TABLE();
};

// The programs from which the clipboard monitor must not read.
class COPFProblemApplication : public COPFApplicationList
{
public:
    COPFProblemApplication(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style);

private:
    wxDECLARE_CLASS(COPFProblemApplication);
};

// The programs in which the hot keys and mouse triggers do nothing.
class COPFHotKeyInApplication : public COPFApplicationList
{
public:
    COPFHotKeyInApplication(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                            long style);

private:
    wxDECLARE_CLASS(COPFHotKeyInApplication);
};
