// The built resource.bin holds every picture and page that the program looks
// up, under the names it uses, in the sizes its lists and toolbars expect.
#include "Utility/Helpers.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/init.h>

namespace {

class ResourceArchiveTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        wxInitialize();
        wxImage::AddHandler(new wxPNGHandler);
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
    }
    static void TearDownTestSuite() { wxUninitialize(); }

    const wxString url = wxFileSystem::FileNameToURL(wxFileName(KESTRILOG_RESOURCE_BIN));
};

TEST_F(ResourceArchiveTest, EveryNamedPictureIsThereInItsSize)
{
    const char* const small[] = {
        // Clip types of the history tree and the snippets tree.
        "icons\\cliptype\\unknown", "icons\\cliptype\\text", "icons\\cliptype\\rtf",
        "icons\\cliptype\\html", "icons\\cliptype\\file", "icons\\cliptype\\bitmap",
        "icons\\cliptype\\s-unknown", "icons\\cliptype\\s-text", "icons\\cliptype\\s-rtf",
        "icons\\cliptype\\s-html", "icons\\cliptype\\s-file", "icons\\cliptype\\s-bitmap",
        "icons\\cliptype\\clip",
        // Menus, toolbars (small) and the tray menu.
        "icons\\options", "icons\\lock", "icons\\hide", "icons\\power-off_red_16",
        "icons\\paste_clipboard", "icons\\copy_clipboard", "icons\\clipview", "icons\\rename",
        "icons\\delete", "icons\\starred", "icons\\unstarred", "icons\\help", "icons\\information",
        "icons\\updates", "icons\\home", "icons\\mail", "icons\\facebook", "icons\\up",
        "icons\\down", "icons\\new", "icons\\unknown_app_icon", "icons\\main",
        // Buttons.
        "buttons\\filter-set", "buttons\\filter-locate", "buttons\\filter-clear",
        "buttons\\PlaySound"};
    for (const char* name : small) {
        const wxImage image =
            LoadImageFromResourceZip(url, wxString(name) + ".png", wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(image.IsOk()) << name;
        EXPECT_EQ(image.GetSize(), wxSize(16, 16)) << name;
        EXPECT_TRUE(image.HasAlpha()) << name << ": drawn on a transparent ground";
    }

    const char* const big[] = {"paste_clipboard", "copy_clipboard", "up",  "down",
                               "delete",          "rename",         "new", "main"};
    for (const char* name : big) {
        const wxImage image = LoadImageFromResourceZip(url, "icons\\" + wxString(name) + "_32.png",
                                                       wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(image.IsOk()) << name;
        EXPECT_EQ(image.GetSize(), wxSize(32, 32)) << name;
    }

    EXPECT_TRUE(LoadImageFromResourceZip(url, "logo.png", wxBITMAP_TYPE_PNG).IsOk());
    EXPECT_TRUE(LoadImageFromResourceZip(url, "wizard.png", wxBITMAP_TYPE_PNG).IsOk());
}

TEST_F(ResourceArchiveTest, AboutPageCarriesItsPlaceholdersAndLabels)
{
    const wxString page = LoadTextFromResourceZip(url, "about.html");
    ASSERT_FALSE(page.empty());
    for (const char* text :
         {"%Logo%", "%Ver%", "%Date%", "%HomeLink%", "%ContactUsLink%", "%FacebookPage%", "%Year%",
          "Take full control over your clipboard history", "Version", "Release date", "Web Site",
          "Support", "contact us", "become a fan", "useful tips", "Close window", "href=\"close\"",
          "charset=utf-8"})
        EXPECT_NE(page.Find(text), wxNOT_FOUND) << text;
}

} // namespace
