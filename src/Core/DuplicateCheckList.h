#pragma once

// The blobs of the newest stored clips, newest first, so that a new clip equal
// byte for byte to one of them is not stored again. Capacity 0 turns the check
// off. The list keeps no pointer to the database: operations that read it take
// the provider as an argument.

#include <wx/buffer.h>

#include <list>
#include <utility>

class MyDataProvider;

class DuplicateCheckList
{
public:
    // Upper bound of the capacity. Every held blob stays in memory and a
    // refill reads that many rows, so a mistyped huge option must not load the
    // whole history; a thousand clips is far more than anyone copies again by
    // accident, and it keeps a refill well under a second.
    static constexpr unsigned maxCapacity = 1000;
    // The option that holds the capacity, and its value when the
    // configuration store has none.
    static constexpr const char* capacityKey = "/Options/NumberOfDuplicateCheck";
    static constexpr long defaultCapacity = 5;

    using Entry = std::pair<int, wxMemoryBuffer>;
    using Entries = std::list<Entry>;

    // Empty list of capacity `n` (at most maxCapacity), filled with the `n`
    // newest clips of `provider` when `n` > 0.
    DuplicateCheckList(unsigned n, MyDataProvider* provider);
    ~DuplicateCheckList();
    DuplicateCheckList(const DuplicateCheckList&) = delete;
    DuplicateCheckList& operator=(const DuplicateCheckList&) = delete;

    // A capacity taken from an option value: negative gives 0 (off), values
    // above maxCapacity give maxCapacity.
    static unsigned ClampCapacity(long value);
    // "/Options/NumberOfDuplicateCheck" of the global configuration store,
    // clamped; the default when there is no store.
    static unsigned CapacityFromConfig();

    // Puts the pair at the front, dropping the oldest entry when the list is
    // full; nothing when the capacity is 0. The buffer is shared, not copied.
    void Add(int id, const wxMemoryBuffer& blob);
    // As Add, with a private copy of the bytes.
    void AddData(int id, const void* bytes, size_t length);
    // Whether an entry holds exactly these bytes.
    bool IsDuplicate(const void* bytes, size_t length) const;
    // Refills from `provider` when the deleted clip `id` was held.
    void OnClipDeleted(int id, MyDataProvider* provider);
    // New capacity (clamped); the list is refilled from `provider`.
    void SetCapacity(unsigned n, MyDataProvider* provider);
    void Clear();

    unsigned GetCapacity() const { return capacity; }
    const Entries& GetEntries() const { return entries; }

private:
    void Refill(MyDataProvider* provider);

    unsigned capacity = 0;
    Entries entries; // newest first
};
