#include "Core/DefaultProblemFormats.h"

wxString GetDefaultProblemFormats()
{
    // "image/x-bmp" stands twice, as it always has in stored lists.
    static const char* const names[] = {
        "CF_ENHMETAFILE",
        "CF_METAFILEPICT",
        "CF_SYLK",
        "DataObject",
        "Embed Source",
        "Native",
        "OwnerLink",
        "ObjectLink",
        "Object Descriptor",
        "Link Source",
        "Link Source Descriptor",
        "Link",
        "Ole Private Data",
        "BIFF",
        "BIFF5",
        "BIFF8",
        "BIFF12",
        "HyperlinkWordBkmk",
        "Windows Bitmap",
        "HTML (HyperText Markup Language)",
        "GDIMetaFile",
        "Star Embed Source (XML)",
        "Star Object Descriptor (XML)",
        "image/x-bmp",
        "image/x-bmp",
        "image/x-MS-bmp",
        "image/png",
        "image/x-icon",
        "image/x-ico",
        "image/x-win-bitmap",
        "image/tiff",
        "image/jpeg",
        "WebKit Smart Paste Format",
        "Chromium Source tag Format",
        "Shell IDList Array",
        "DataObjectAttributes",
        "DataObjectAttributesRequiringElevation",
        "UIDisplayed",
        "DropDescription",
        "FileName",
        "FileNameW",
        "Shell Object Offsets",
        "AsyncFlag",
        "Preferred DropEffect",
    };
    wxString list = "\n";
    for (const char* name : names)
        list << name << "\n";
    return list;
}
