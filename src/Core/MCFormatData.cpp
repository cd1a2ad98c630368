#include "Core/MCFormatData.h"

#include "Base/Utf16.h"
#include "Core/ClipFormatNames.h"

MCFormatData::MCFormatData() = default;

MCFormatData::MCFormatData(wxInputStream& stream)
{
    Read(stream);
}

void MCFormatData::SetFormat(int newFormat)
{
    format = newFormat;
    name = GetFormatName(newFormat);
}

wxString MCFormatData::UnicodeText() const
{
    return platform::DecodeUtf16Le(data.GetData(), data.GetDataLen(), true);
}
