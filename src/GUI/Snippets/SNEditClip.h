#pragma once

// The editor of a clip snippet: its title and description, a preview of the
// clip, and buttons to replace the clip with the clipboard's contents, to
// copy it to the clipboard and to make the preview the description. A new,
// empty clip snippet reads the clipboard at once. Save writes title and
// description into the item and ends the dialog with wxID_SAVE; a replaced
// clip is in the item at once (the caller stores the item only on Save).

#include "GUI/Snippets/SnippetDialogHelpers.h"

class SNDataClip;
class SnippetHost;
class wxButton;
class wxTextCtrl;

class SNEditClip : public SnippetDialog
{
public:
    enum
    {
        ID_DESCRIPTION = 10002,
        ID_REPLACE_FROM_CLIPBOARD = 10003,
        ID_COPY_TO_CLIPBOARD = 10004,
        ID_UPDATE_DESCRIPTION = 10005,
        ID_PREVIEW = 10007,
    };

    // Reads and copies the clipboard for `host` (the snippets tab).
    SNEditClip(wxWindow* parent, SnippetHost& host, wxWindowID id = ID_DIALOG,
               const wxString& caption = wxString(), const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = defaultStyle);

    // Shows the item and keeps it (not owned).
    void SetData(SNDataClip* item);

    SNDataClip* pItem = nullptr;
    wxButton* pUpdateDescriptionButton = nullptr;
    wxTextCtrl* pDescriptionText = nullptr;
    wxTextCtrl* pPreviewText = nullptr;

private:
    void CreateControls() override;
    void SaveFields() override;
    void RefreshPreview();
    // The clipboard's contents become the item's clip.
    void ReplaceFromClipboard();

    void OnReplaceFromClipboard(wxCommandEvent& event);
    void OnUpdateDescription(wxCommandEvent& event);
    void OnCopyToClipboard(wxCommandEvent& event);

    SnippetHost& host;

    wxDECLARE_CLASS(SNEditClip);
    wxDECLARE_EVENT_TABLE();
};

// Registered for creation by name; it has neither controls nor behaviour.
class SNFormatFilterGUI : public wxDialog
{
public:
    SNFormatFilterGUI() = default;

private:
    wxDECLARE_DYNAMIC_CLASS(SNFormatFilterGUI);
    wxDECLARE_EVENT_TABLE();
};
