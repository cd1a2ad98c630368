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
