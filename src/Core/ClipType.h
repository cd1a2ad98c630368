#pragma once

// What a clip holds, decided from its formats; stored with every clip and
// used to choose its icon and how it is pasted and exported.
enum ClipType
{
    CT_UNKNOWN = 0,
    CT_TEXT = 1,
    CT_RTF = 2,
    CT_HTML = 3,
    CT_FILE = 4,
    CT_BITMAP = 5,
};

// Whether a clip of `type` is among the kinds chosen: texts (plain, RTF and
// HTML), file lists or pictures. A clip of an unknown type never is.
inline bool ClipTypeTakesPart(int type, bool texts, bool files, bool images)
{
    switch (type) {
    case CT_TEXT:
    case CT_RTF:
    case CT_HTML:
        return texts;
    case CT_FILE:
        return files;
    case CT_BITMAP:
        return images;
    default:
        return false;
    }
}
