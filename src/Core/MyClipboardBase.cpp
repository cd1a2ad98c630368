// Placeholder bodies until the X11 clipboard layer lands: a clipboard that
// holds nothing and accepts nothing.
#include "Core/MyClipboardBase.h"

#include "Core/MCContentData.h"

MyClipboardBase::MyClipboardBase(wxWindow* ownerWindow, bool openNow) : owner(ownerWindow)
{
    if (openNow)
        Open();
}

MyClipboardBase::~MyClipboardBase()
{
    if (opened)
        Close();
}

bool MyClipboardBase::Open()
{
    return opened;
}

bool MyClipboardBase::Close()
{
    opened = false;
    return true;
}

bool MyClipboardBase::Empty()
{
    return false;
}

bool MyClipboardBase::GetClipboardContent(MCContentDataBase* content, wxString*, wxString*,
                                          wxString*)
{
    content->formats.clear();
    return false;
}

MCFormatDataPtr MyClipboardBase::GetClipboardFormatData(int)
{
    return nullptr;
}

bool MyClipboardBase::_GetClipboardFormatData(int, MCFormatData& target)
{
    target.data.SetDataLen(0);
    return false;
}

bool MyClipboardBase::SetClipboardContent(MCContentDataBase*)
{
    return false;
}

bool MyClipboardBase::SetClipboardData(int, const void*, size_t)
{
    return false;
}

void MyClipboardBase::AddViewerIgnoreMarker() {}

bool IsClipboardFormatAvailable(int)
{
    return false;
}

void GetAppInfo(unsigned long, wxString& appname, wxString& apptitle)
{
    appname.clear();
    apptitle.clear();
}

bool MCContentDataBase::ReadFromClipboard(MyClipboardBase* clipboard)
{
    return clipboard->GetClipboardContent(this, nullptr, nullptr, nullptr);
}

bool MCContentDataBase::PutToClipboard(MyClipboardBase*, bool)
{
    return false;
}

bool MCContentData::ReadFromClipboard(MyClipboardBase*)
{
    return false;
}
