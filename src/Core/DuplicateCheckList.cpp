#include "Core/DuplicateCheckList.h"

#include "Core/MyDataProvider.h"

#include <wx/config.h>

#include <algorithm>
#include <cstring>

DuplicateCheckList::DuplicateCheckList(unsigned n, MyDataProvider* provider)
    : capacity(std::min(n, maxCapacity))
{
    if (capacity > 0)
        Refill(provider);
}

DuplicateCheckList::~DuplicateCheckList() = default;

unsigned DuplicateCheckList::ClampCapacity(long value)
{
    if (value < 0)
        return 0;
    return static_cast<unsigned>(std::min<long>(value, maxCapacity));
}

unsigned DuplicateCheckList::CapacityFromConfig()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return ClampCapacity(defaultCapacity);
    return ClampCapacity(config->ReadLong(capacityKey, defaultCapacity));
}

void DuplicateCheckList::Add(int id, const wxMemoryBuffer& blob)
{
    if (capacity == 0)
        return;
    if (entries.size() >= capacity)
        entries.pop_back();
    entries.emplace_front(id, blob);
}

void DuplicateCheckList::AddData(int id, const void* bytes, size_t length)
{
    if (capacity == 0)
        return;
    wxMemoryBuffer copy(length);
    // An empty clip may come as a null pointer, which memcpy must never get.
    if (length > 0)
        copy.AppendData(bytes, length);
    Add(id, copy);
}

bool DuplicateCheckList::IsDuplicate(const void* bytes, size_t length) const
{
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& entry) {
        const wxMemoryBuffer& held = entry.second;
        return held.GetDataLen() == length &&
               (length == 0 || std::memcmp(held.GetData(), bytes, length) == 0);
    });
}

void DuplicateCheckList::OnClipDeleted(int id, MyDataProvider* provider)
{
    if (capacity == 0)
        return;
    if (!entries.empty() && entries.back().first > id)
        return; // older than every held clip
    const bool held = std::any_of(entries.begin(), entries.end(),
                                  [id](const Entry& entry) { return entry.first == id; });
    if (held)
        Refill(provider);
}

void DuplicateCheckList::SetCapacity(unsigned n, MyDataProvider* provider)
{
    capacity = std::min(n, maxCapacity);
    Clear();
    if (capacity > 0)
        Refill(provider);
}

void DuplicateCheckList::Clear()
{
    entries.clear();
}

void DuplicateCheckList::Refill(MyDataProvider* provider)
{
    Clear();
    // The provider adds the newest clip first, each at the front, so the list
    // comes back oldest first; whatever loaded before a failure is kept.
    if (provider)
        provider->FillDuplicateList(this, static_cast<int>(capacity));
    entries.reverse();
}
