#include "Core/MCContentDataBase.h"

MCContentDataBase::MCContentDataBase(MyClipboardBase* clipboard)
{
    ReadFromClipboard(clipboard);
}

MCContentDataBase::~MCContentDataBase() = default;

MCFormatDataPtr MCContentDataBase::GetFormat(int format) const
{
    for (const auto& entry : formats) {
        if (entry->format == format)
            return entry;
    }
    return nullptr;
}

void MCContentDataBase::AddFormat(MCFormatDataPtr format)
{
    formats.push_back(std::move(format));
}
