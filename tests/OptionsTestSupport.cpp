#include "OptionsTestSupport.h"

#include "App/MainWindow/MainFrame.h"
#include "Options/COptionsDlg.h"
#include "Options/MainFrameOptions.h"
#include "TestSupport.h"
#include "Utility/Helpers.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/combobox.h>
#include <wx/fileconf.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/manager.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <cstdlib>

using namespace std::chrono_literals;

namespace optionstest {

namespace {

COptionsDlg* ShownOptionsDialog()
{
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<COptionsDlg*>(window);
        if (dialog && dialog->IsModal() && dialog->IsShown())
            return dialog;
    }
    return nullptr;
}

void Press(COptionsDlg& dialog, int id)
{
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_TRUE(button);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// The live value of the option equals what the stored text gives it.
void ExpectLiveValue(const MainFrameOption& option, const wxConfigBase& file)
{
    const MainFrameOptions& live = *mainFrame;
    const wxString key = option.key;
    std::visit(
        [&](auto field) {
            using F = decltype(field);
            if constexpr (std::is_same_v<F, bool MainFrameOptions::*>) {
                EXPECT_EQ(live.*field, file.ReadBool(key, !(live.*field)));
            } else if constexpr (std::is_same_v<F, long MainFrameOptions::*>) {
                EXPECT_EQ(live.*field,
                          ReadWholeNumber(file, key, std::get<WholeNumber>(option.defaultValue)));
            } else if constexpr (std::is_same_v<F, wxString MainFrameOptions::*>) {
                EXPECT_EQ(live.*field, file.Read(key, wxString()));
            } else if constexpr (std::is_same_v<F, wxColour MainFrameOptions::*>) {
                EXPECT_EQ(live.*field, wxColour(file.Read(key, wxString())));
            } else {
                EXPECT_EQ(*field,
                          ReadWholeNumber(file, key, std::get<WholeNumber>(option.defaultValue)));
            }
        },
        option.field);
}

bool IsLeafControl(wxWindow* window)
{
    return dynamic_cast<wxControl*>(window) && !dynamic_cast<wxStaticBox*>(window);
}

void CollectLeaves(wxWindow* window, std::vector<wxWindow*>& leaves)
{
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown())
            continue;
        if (IsLeafControl(child) || dynamic_cast<wxPropertyGridManager*>(child))
            leaves.push_back(child);
        else
            CollectLeaves(child, leaves);
    }
}

// Controls whose text is cut when they are smaller than they ask to be.
bool ShowsFixedText(wxWindow* window)
{
    return dynamic_cast<wxStaticText*>(window) || dynamic_cast<wxCheckBox*>(window) ||
           dynamic_cast<wxButton*>(window);
}

std::string Name(wxWindow* window)
{
    return (window->GetClassInfo()->GetClassName() + wxString(" \"") + window->GetLabel() + "\"")
        .utf8_string();
}

} // namespace

void RunOptionsDialog(const std::function<void(COptionsDlg&)>& inside, int button,
                      const std::string& keys)
{
    ASSERT_TRUE(mainFrame);
    bool ran = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        COptionsDlg* dialog = ShownOptionsDialog();
        if (!dialog || ran)
            return;
        ran = true;
        timer.Stop();
        EXPECT_TRUE(mainFrame->ModalDialogs().AnyOpen());
        inside(*dialog);
        Press(*dialog, button);
    });
    timer.Start(10);
    if (!keys.empty()) {
        ASSERT_EQ(testsupport::RunCommand("xdotool key " + keys), 0);
        // The dialog runs its own loop inside this wait, until it is closed.
        EXPECT_TRUE(
            testsupport::WaitFor([&] { return ran && !mainFrame->ModalDialogs().AnyOpen(); }));
    } else {
        wxCommandEvent command(wxEVT_MENU, wxID_PREFERENCES);
        mainFrame->GetEventHandler()->ProcessEvent(command);
    }
    timer.Stop();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(mainFrame->ModalDialogs().AnyOpen());
}

bool SelectPage(COptionsDlg& dialog, const wxString& text)
{
    const wxTreeItemId item = FindTreeItemByText(dialog.pageTree, text);
    if (!item.IsOk())
        return false;
    dialog.pageTree->SelectItem(item);
    auto* data = dynamic_cast<COptionsDlg::wxOPTreeItemData*>(dialog.pageTree->GetItemData(item));
    return data && data->page->IsShown() && dialog.headerText->GetLabel() == text;
}

void ExpectStoredAndLive(const std::string& configPath, const std::vector<OptionRow>& rows)
{
    wxFileConfig file("Kestrilog", "QuellmarDorvent", wxString::FromUTF8(configPath), wxString(),
                      wxCONFIG_USE_LOCAL_FILE);
    for (const OptionRow& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(file.Read(row.key, "(missing)"), row.stored);
        if (const MainFrameOption* option = FindMainFrameOption(row.key))
            ExpectLiveValue(*option, file);
    }
}

void Click(wxCheckBox* box, bool checked)
{
    box->SetValue(checked);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(checked ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(event);
}

void Choose(wxComboBox* combo, int item)
{
    combo->SetSelection(item);
    wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
    event.SetEventObject(combo);
    event.SetInt(item);
    event.SetString(combo->GetStringSelection());
    combo->GetEventHandler()->ProcessEvent(event);
}

void Slide(wxSlider* slider, int position)
{
    slider->SetValue(position);
    wxCommandEvent event(wxEVT_SLIDER, slider->GetId());
    event.SetEventObject(slider);
    event.SetInt(position);
    slider->GetEventHandler()->ProcessEvent(event);
}

void Type(wxTextCtrl* text, const wxString& value)
{
    // Raises the text-changed event, as typing does.
    text->SetValue(value);
    text->SetInsertionPointEnd();
}

bool ChangeProperty(wxPropertyGridManager& grid, const wxString& name, const wxString& value)
{
    wxPGProperty* property = grid.GetProperty(name);
    if (!property)
        return false;
    wxVariant variant = property->GetValue();
    // A colour property is a kind of choice: it is asked first.
    if (dynamic_cast<wxColourProperty*>(property))
        variant << wxColour(value);
    else if (dynamic_cast<wxBoolProperty*>(property))
        variant = wxVariant(value == "1");
    else if (dynamic_cast<wxEnumProperty*>(property) || dynamic_cast<wxIntProperty*>(property))
        variant = wxVariant(wxAtol(value));
    else if (dynamic_cast<wxFontProperty*>(property))
        variant << wxFont(value);
    else
        variant = wxVariant(value);
    return grid.GetGrid()->ChangePropertyValue(property, variant);
}

wxString PropertyText(wxPropertyGridManager& grid, const wxString& name)
{
    wxPGProperty* property = grid.GetProperty(name);
    if (!property)
        return "(no property)";
    if (dynamic_cast<wxColourProperty*>(property)) {
        wxColour colour;
        colour << grid.GetPropertyValue(name);
        return colour.GetAsString(wxC2S_HTML_SYNTAX);
    }
    if (dynamic_cast<wxBoolProperty*>(property))
        return grid.GetPropertyValueAsBool(name) ? "1" : "0";
    if (dynamic_cast<wxEnumProperty*>(property) || dynamic_cast<wxIntProperty*>(property))
        return wxString::Format("%ld", grid.GetPropertyValueAsLong(name));
    if (dynamic_cast<wxFontProperty*>(property)) {
        wxFont font;
        font << grid.GetPropertyValue(name);
        return font.GetNativeFontInfoDesc();
    }
    return grid.GetPropertyValueAsString(name);
}

std::vector<Control> PropertyControls(wxPropertyGridManager& grid,
                                      const std::vector<const char*>& names)
{
    std::vector<Control> controls;
    for (const char* name : names) {
        controls.push_back({[&grid, name] { return PropertyText(grid, name); },
                            [&grid, name](const wxString& value) {
                                EXPECT_TRUE(ChangeProperty(grid, name, value)) << name;
                            }});
    }
    return controls;
}

StockDialogAnswers::StockDialogAnswers()
{
    Register();
}

StockDialogAnswers::~StockDialogAnswers()
{
    Unregister();
    EXPECT_EQ(next, answers.size()) << "answers left unused";
    for (const wxString& message : unexpected)
        ADD_FAILURE() << "unexpected dialog: " << message;
}

StockDialogAnswers& StockDialogAnswers::Message(int button)
{
    answers.push_back({button, wxString(), {}});
    return *this;
}

StockDialogAnswers& StockDialogAnswers::Text(const wxString& text)
{
    answers.push_back({wxID_OK, text, {}});
    return *this;
}

StockDialogAnswers& StockDialogAnswers::Choose(const std::vector<wxString>& items)
{
    answers.push_back({wxID_OK, wxString(), items});
    return *this;
}

StockDialogAnswers& StockDialogAnswers::Cancel()
{
    answers.push_back({wxID_CANCEL, wxString(), {}});
    return *this;
}

int StockDialogAnswers::Enter(wxDialog* dialog)
{
    wxString message;
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
        message = box->GetMessage();
    else if (auto* entry = dynamic_cast<wxTextEntryDialog*>(dialog))
        message = entry->GetTitle();
    else if (auto* choice = dynamic_cast<wxMultiChoiceDialog*>(dialog))
        message = choice->GetTitle();
    else
        return wxID_NONE; // the program's own dialogs run as they are
    if (next == answers.size()) {
        unexpected.push_back(message);
        return wxID_CANCEL;
    }
    const Answer& answer = answers[next++];
    shown.push_back(message);
    if (auto* entry = dynamic_cast<wxTextEntryDialog*>(dialog)) {
        entry->SetValue(answer.text);
    } else if (auto* choice = dynamic_cast<wxMultiChoiceDialog*>(dialog)) {
        offered.clear();
        wxArrayInt selections;
        // The choices as the dialog holds them.
        for (wxWindow* child : choice->GetChildren()) {
            if (auto* items = dynamic_cast<wxListBoxBase*>(child)) {
                for (unsigned i = 0; i < items->GetCount(); ++i) {
                    offered.push_back(items->GetString(i));
                    if (std::find(answer.items.begin(), answer.items.end(), items->GetString(i)) !=
                        answer.items.end())
                        selections.Add(static_cast<int>(i));
                }
            }
        }
        choice->SetSelections(selections);
        // What OK takes from the list.
        choice->TransferDataFromWindow();
    }
    return answer.button;
}

bool WaitUntilShown(wxWindow& window)
{
    return testsupport::WaitFor([&] {
        wxTheApp->Yield(true);
        return window.IsShownOnScreen() && window.GetSize().x > 0 && window.GetSize().y > 0;
    });
}

namespace {

// What is wrong with the page's layout now; empty when nothing is.
std::vector<std::string> LayoutFaults(wxWindow& page)
{
    std::vector<std::string> faults;
    std::vector<wxWindow*> leaves;
    CollectLeaves(&page, leaves);
    if (leaves.empty())
        faults.push_back("the page shows no control");
    const auto where = [](const wxRect& rect) {
        return " at " + std::to_string(rect.x) + "," + std::to_string(rect.y) + " " +
               std::to_string(rect.width) + "x" + std::to_string(rect.height);
    };
    const wxRect area = page.GetScreenRect();
    for (wxWindow* leaf : leaves) {
        const wxRect rect = leaf->GetScreenRect();
        if (!area.Contains(rect))
            faults.push_back(Name(leaf) + where(rect) + " leaves the page" + where(area));
        auto* box = dynamic_cast<wxStaticBox*>(leaf->GetParent());
        if (box && !box->GetScreenRect().Contains(rect))
            faults.push_back(Name(leaf) + where(rect) + " leaves its box");
        if (auto* manager = dynamic_cast<wxPropertyGridManager*>(leaf)) {
            // Every name and every value of the page's rows (folded ones
            // included; the parts of a font or colour aside) stands whole in
            // its column as the grid is shown: a name from the margin up to
            // the splitter, a value from the splitter to the grid's edge, each
            // with the grid's few pixels before and after the text. A value of
            // several lines shows its first line in its row.
            wxPropertyGrid* grid = manager->GetGrid();
            const int splitter = grid->GetSplitterPosition();
            const int valueColumn = grid->GetClientSize().x - splitter;
            const int margins = 2 * wxPG_XBEFORETEXT;
            for (wxPropertyGridIterator it = grid->GetIterator(); !it.AtEnd(); ++it) {
                wxPGProperty* property = *it;
                const wxPGProperty* parent = property->GetParent();
                if (property->IsCategory() || (!parent->IsRoot() && !parent->IsCategory()))
                    continue;
                const std::string label = property->GetLabel().utf8_string();
                const int name =
                    grid->GetMarginWidth() + grid->GetTextExtent(property->GetLabel()).x + margins;
                if (name > splitter)
                    faults.push_back("the name \"" + label + "\" is cut: it needs " +
                                     std::to_string(name) + " pixels, its column ends at " +
                                     std::to_string(splitter));
                wxString shown = property->GetDisplayedString().BeforeFirst('\n');
                shown.Trim();
                const int value =
                    grid->GetTextExtent(shown).x + margins +
                    property->GetImageOffset(grid->GetImageRect(property, -1).GetWidth());
                if (value > valueColumn)
                    faults.push_back("the value \"" + shown.utf8_string() + "\" of \"" + label +
                                     "\" is cut: it needs " + std::to_string(value) +
                                     " pixels, its column has " + std::to_string(valueColumn));
            }
        }
        if (auto* list = dynamic_cast<wxListCtrl*>(leaf); list && list->InReportView()) {
            // Every name in the first column stands whole in it, and the
            // column in the list.
            const int column = list->GetColumnWidth(0);
            if (column > list->GetClientSize().x)
                faults.push_back(Name(leaf) + "'s column of " + std::to_string(column) +
                                 " pixels is wider than the list");
            for (int item = 0; item < list->GetItemCount(); ++item) {
                const wxString text = list->GetItemText(item);
                // The list draws a few pixels of margin before the text.
                const int needed = list->GetTextExtent(text).x + 8;
                if (needed > column)
                    faults.push_back("the name \"" + text.utf8_string() + "\" is cut: it needs " +
                                     std::to_string(needed) + " pixels, its column has " +
                                     std::to_string(column));
            }
        }
        if (ShowsFixedText(leaf)) {
            const wxSize best = leaf->GetBestSize();
            if (rect.width < best.x || rect.height < best.y)
                faults.push_back(Name(leaf) + where(rect) + " is cut: it needs " +
                                 std::to_string(best.x) + "x" + std::to_string(best.y));
        }
    }
    for (size_t i = 0; i < leaves.size(); ++i) {
        for (size_t j = i + 1; j < leaves.size(); ++j) {
            if (leaves[i]->GetScreenRect().Intersects(leaves[j]->GetScreenRect()))
                faults.push_back(Name(leaves[i]) + " overlaps " + Name(leaves[j]));
        }
    }
    return faults;
}

} // namespace

void ExpectLaidOutCleanly(wxWindow& page)
{
    // The display lays a newly shown page out a little later.
    std::vector<std::string> faults;
    testsupport::WaitFor([&] {
        wxTheApp->Yield(true);
        faults = LayoutFaults(page);
        return faults.empty();
    });
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
}

void Screenshot(wxWindow& shown, const std::string& name)
{
    const char* folder = std::getenv("KESTRILOG_SCREENSHOT_DIR");
    if (!folder)
        return;
    ASSERT_TRUE(WaitUntilShown(shown));
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    // Taken once the display has drawn the window and stopped changing: two
    // pictures in a row alike.
    const std::string file = std::string(folder) + "/" + name + ".png";
    std::string previous;
    // The dialog above the main window, as the user sees it.
    wxGetTopLevelParent(&shown)->Raise();
    EXPECT_TRUE(testsupport::WaitFor([&] {
        shown.Refresh();
        shown.Update();
        if (testsupport::RunCommand("import -window root '" + file + "'") != 0)
            return false;
        const wxImage shot(wxString::FromUTF8(file), wxBITMAP_TYPE_PNG);
        if (!shot.IsOk())
            return false;
        const std::string pixels(reinterpret_cast<const char*>(shot.GetData()),
                                 static_cast<size_t>(shot.GetWidth()) * shot.GetHeight() * 3);
        const bool still = pixels == previous;
        previous = pixels;
        return still;
    }));
}

} // namespace optionstest
