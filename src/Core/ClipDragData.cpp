#include "Core/ClipDragData.h"

#include "Base/ClipboardMapping.h"

#include <string>
#include <vector>

std::unique_ptr<wxDataObjectComposite> MakeClipDragData(const MCContentDataBase& clip)
{
    auto data = std::make_unique<wxDataObjectComposite>();
    AddClipDragFormats(*data, clip);
    return data;
}

void AddClipDragFormats(wxDataObjectComposite& data, const MCContentDataBase& clip)
{
    std::vector<platform::ClipboardFormatBytes> formats;
    for (const MCFormatDataPtr& format : clip.formats) {
        if (!format)
            continue;
        const auto* bytes = static_cast<const char*>(format->data.GetData());
        formats.push_back(platform::ClipboardFormatBytes{
            format->format, std::string(bytes ? bytes : "", format->data.GetDataLen()), true});
    }

    for (const platform::TargetBytes& target : platform::FormatsToTargets(formats)) {
        auto* custom = new wxCustomDataObject(wxDataFormat(wxString::FromUTF8(target.target)));
        const std::string& bytes = *target.bytes;
        custom->SetData(bytes.size(), bytes.data());
        data.Add(custom, false);
    }
}
