#include "Core/ClipFormatNames.h"

#include "Core/MCContentDataBase.h"

const StandardFormat standardFormatTable[] = {
    {CF_TEXT, "CF_TEXT"},
    {CF_BITMAP, "CF_BITMAP"},
    {CF_METAFILEPICT, "CF_METAFILEPICT"},
    {CF_SYLK, "CF_SYLK"},
    {CF_DIF, "CF_DIF"},
    {CF_TIFF, "CF_TIFF"},
    {CF_OEMTEXT, "CF_OEMTEXT"},
    {CF_DIB, "CF_DIB"},
    {CF_PALETTE, "CF_PALETTE"},
    {CF_PENDATA, "CF_PENDATA"},
    {CF_RIFF, "CF_RIFF"},
    {CF_WAVE, "CF_WAVE"},
    {CF_UNICODETEXT, "CF_UNICODETEXT"},
    {CF_ENHMETAFILE, "CF_ENHMETAFILE"},
    {CF_HDROP, "CF_HDROP"},
    {CF_LOCALE, "CF_LOCALE"},
    {CF_DIBV5, "CF_DIBV5"},
    {CF_OWNERDISPLAY, "CF_OWNERDISPLAY"},
    {CF_DSPTEXT, "CF_DSPTEXT"},
    {CF_DSPBITMAP, "CF_DSPBITMAP"},
    {CF_DSPMETAFILEPICT, "CF_DSPMETAFILEPICT"},
    {CF_DSPENHMETAFILE, "CF_DSPENHMETAFILE"},
    {0, ""},
};

int GetFormatIdByName(const wxString& name)
{
    for (const StandardFormat* row = standardFormatTable; row->id != 0; ++row) {
        if (name == row->name)
            return row->id;
    }
    return platform::RegisterClipboardFormat(name);
}

wxString FindStandardFormatName(int format)
{
    for (const StandardFormat* row = standardFormatTable; row->id != 0; ++row) {
        if (row->id == format)
            return row->name;
    }
    return wxString();
}

wxString GetFormatName(int format)
{
    wxString name = FindStandardFormatName(format);
    if (name.empty())
        name = platform::GetRegisteredFormatName(format);
    if (name.empty())
        name = "Unknown_Format_Name";
    return name;
}

wxArrayString GetStandardFormatNames()
{
    wxArrayString names;
    for (const StandardFormat* row = standardFormatTable; row->id != 0; ++row)
        names.Add(row->name);
    return names;
}

wxString TraceMCContentDataBase(const MCContentDataBase& clip)
{
    if (clip.formats.empty())
        return "TraceMCContentDataBase: data is empty";
    size_t total = 0;
    for (const auto& format : clip.formats)
        total += format->data.GetDataLen();
    wxString text =
        wxString::Format("There are %i formats in current clip, summary data size is %i",
                         static_cast<int>(clip.formats.size()), static_cast<int>(total));
    for (const auto& format : clip.formats) {
        text += wxString::Format("\n size: %i, format: %i, name: %s ",
                                 static_cast<int>(format->data.GetDataLen()), format->format,
                                 format->name);
    }
    return text;
}
