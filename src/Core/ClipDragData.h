#pragma once

// What a clip dragged out of a tree offers to the program it is dropped on:
// each of its formats under the names that programs here ask for (text as
// UTF-8 text, pictures as PNG and BMP, file lists as URI lists, other formats
// under their registered names), as clipboard pastes offer them.

#include "Core/MCContentDataBase.h"

#include <wx/dataobj.h>

#include <memory>

// The data object of the clip; it holds copies of the bytes, so the clip may
// go away during the drag. No format at all when none has a counterpart here.
std::unique_ptr<wxDataObjectComposite> MakeClipDragData(const MCContentDataBase& clip);
// The same formats added to `data`, after what it offers already.
void AddClipDragFormats(wxDataObjectComposite& data, const MCContentDataBase& clip);
