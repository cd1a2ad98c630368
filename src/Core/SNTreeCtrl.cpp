#include "Core/SNTreeCtrl.h"

#include "Utility/AppFolders.h"
#include "Utility/Helpers.h"

#include <wx/imaglist.h>

#include <cstring>
#include <memory>

namespace {

constexpr int imageSize = 16;

// The image index of an item is its snippet type.
constexpr const char* imageNames[] = {"file", "unknown", "text", "unknown", "clip"};

// A transparent picture in place of one missing from the archive, so that
// the indexes of the others stay right.
wxBitmap EmptyImage()
{
    wxImage image(imageSize, imageSize);
    image.InitAlpha();
    std::memset(image.GetAlpha(), 0, imageSize * imageSize);
    return wxBitmap(image);
}

} // namespace

wxIMPLEMENT_ABSTRACT_CLASS(SNTreeCtrl, FixedRowTreeCtrl);

SNTreeCtrl::SNTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                       long style)
{
    Create(parent, id, pos, size, style);
}

bool SNTreeCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                        long style)
{
    if (!wxTreeCtrl::Create(parent, id, pos, size, style, wxDefaultValidator, "treeCtrl"))
        return false;
    CreateImageList();
    return true;
}

void SNTreeCtrl::CreateImageList()
{
    auto images = std::make_unique<wxImageList>(imageSize, imageSize, true, WXSIZEOF(imageNames));
    for (const char* name : imageNames) {
        const wxImage image = LoadImageFromResourceZip(
            resourceZipUrl, wxString("icons\\cliptype\\") + name + ".png", wxBITMAP_TYPE_PNG);
        if (image.IsOk() && image.GetWidth() == imageSize && image.GetHeight() == imageSize)
            images->Add(wxBitmap(image));
        else
            images->Add(EmptyImage());
    }
    AssignImageList(images.release());
}

void SNTreeCtrl::DeleteAllItems()
{
    ClearFocusedItem();
    wxTreeCtrl::DeleteAllItems();
}

SNTreeCtrl::MyItemData* SNTreeCtrl::GetMyItemData(const wxTreeItemId& item) const
{
    if (!item.IsOk())
        return nullptr;
    auto* data = static_cast<MyItemData*>(GetItemData(item));
    wxCHECK_MSG(data, nullptr, "GetMyItemData: item data is NULL");
    return data;
}

wxTreeItemId SNTreeCtrl::FindItemById(int id, wxTreeItemId below) const
{
    if (!below.IsOk()) {
        below = GetRootItem();
        if (!below.IsOk())
            return wxTreeItemId();
        if (id == 0)
            return below;
    }
    return FindBelow(id, below);
}

wxTreeItemId SNTreeCtrl::FindBelow(int id, const wxTreeItemId& parent) const
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk();
         child = GetNextChild(parent, cookie)) {
        const auto* data = static_cast<const MyItemData*>(GetItemData(child));
        if (data && data->id == id)
            return child;
        if (ItemHasChildren(child)) {
            const wxTreeItemId found = FindBelow(id, child);
            if (found.IsOk())
                return found;
        }
    }
    return wxTreeItemId();
}
