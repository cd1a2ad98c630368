#pragma once

// Working the program's dialogs from a desktop test through the events a
// user's action raises: a button pressed, a dialog run modally with a step
// inside its loop, the set-password dialog of a database options dialog
// answered, and a locked tab's password typed in; what a field shows.

#include "DialogAnswers.h"

#include "GUI/PasswordFrame.h"
#include "GUI/SetPasswordDlg.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <utility>

namespace dialogtest {

// Whether a one-line field shows its whole text at the width it has: the
// toolkit's width for a field of that text is no more than it.
inline ::testing::AssertionResult ShowsItsTextWhole(wxTextCtrl& field)
{
    const wxString text = field.GetValue();
    const int needed = field.GetSizeFromTextSize(field.GetTextExtent(text).x).x;
    const int width = field.GetSize().x;
    if (width >= needed)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << text.utf8_string() << "\" needs " << needed
                                         << " pixels, its field has " << width;
}

// Presses the button `id` of `window` (a dialog or a page), which must be
// there and enabled.
inline void Click(wxWindow* window, int id)
{
    wxWindow* button = window->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->IsEnabled()) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// Runs a `Dialog` made over `parent` (and the rest of `arguments`) modally;
// `act` runs inside its modal loop, and a dialog it leaves open is
// cancelled. The dialog's result.
template <class Dialog, class... Arguments>
int RunModal(wxWindow* parent, const std::function<void(Dialog&)>& act, Arguments&&... arguments)
{
    Dialog dialog(parent, std::forward<Arguments>(arguments)...);
    dialog.CallAfter([&dialog, &act] {
        act(dialog);
        if (dialog.IsModal())
            dialog.EndModal(wxID_CANCEL);
    });
    return dialog.ShowModal();
}

// The three fields of the set-password dialog.
struct PasswordChange
{
    wxString current;
    wxString newPassword;
    wxString repeat;
};

// Presses the button `buttonId` of the database options dialog `dialog`,
// which runs the set-password dialog, and answers that: fills its fields
// with `texts`, presses OK when it is enabled (`okEnabled` says whether it
// was) and cancels the dialog if it is still open then. With
// KESTRILOG_SCREENSHOT_DIR set the set-password dialog is saved as
// `screenshot`.
inline void ChangePasswordThrough(wxDialog& dialog, int buttonId, const PasswordChange& texts,
                                  bool& okEnabled, const std::string& screenshot)
{
    wxWindow* button = dialog.FindWindow(buttonId);
    ASSERT_TRUE(button && button->IsEnabled()) << buttonId;
    dialog.CallAfter([&texts, &okEnabled, screenshot] {
        auto* passwords = dynamic_cast<SetPasswordDlg*>(wxGetActiveWindow());
        if (!passwords) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* found = dynamic_cast<SetPasswordDlg*>(window))
                    passwords = found;
        }
        ASSERT_NE(passwords, nullptr);
        SaveScreenshotIfAsked(passwords, screenshot);
        passwords->pPasswordText->SetValue(texts.current);
        passwords->pNewPasswordText->SetValue(texts.newPassword);
        passwords->pRepeatText->SetValue(texts.repeat);
        okEnabled = passwords->pOkButton->IsEnabled();
        if (okEnabled) {
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(passwords->pOkButton);
            passwords->pOkButton->GetEventHandler()->ProcessEvent(ok);
        }
        if (passwords->IsModal())
            passwords->EndModal(wxID_CANCEL);
    });
    Click(&dialog, buttonId);
}

// Types the password into a locked tab's password panel and presses Enter.
inline void Unlock(PasswordFrame* passwordPanel, const wxString& password)
{
    auto* field =
        dynamic_cast<wxTextCtrl*>(passwordPanel->FindWindow(PasswordFrame::ID_PASSWORD_TEXT));
    ASSERT_NE(field, nullptr);
    field->SetValue(password);
    wxCommandEvent enter(wxEVT_TEXT_ENTER, PasswordFrame::ID_PASSWORD_TEXT);
    enter.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(enter);
}

} // namespace dialogtest
