#pragma once

// The conditions by which the clean-up wizard chooses the clips to delete,
// built from the state of its pages into a FilterHelper over table `log`:
// by format, size and text length, or by the program they came from, either
// narrowed to clips older than a number of days, never a starred clip. The
// same filter counts the clips, lists them in the history tab as a preview
// and, turned into a statement, deletes them.

#include "Core/FilterHelper.h"

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

// What the format page of the wizard says.
struct CleanupFormatChoices
{
    bool plainText = false;
    bool richText = false;
    bool html = false;
    bool pictures = true;
    bool fileLists = true;
    bool unknownFormat = true;
    bool largeClips = true;
    int largeClipsKb = 500;
    bool shortTexts = true;
    int shortTextChars = 10;
    bool olderThan = true;
    int olderThanDays = 10;
};

// The start of the day `days` - 1 days before `now`'s (local time): clips
// created before it are older than `days` days.
wxDateTime CleanupCutOffDate(int days, const wxDateTime& now);

// Fills `filter` (emptied first) with the clips the format page chooses; it
// stays empty when no format, size or length is chosen.
void BuildFormatFilter(FilterHelper& filter, const CleanupFormatChoices& choices,
                       const wxDateTime& now);

// Fills `filter` (emptied first) with the unstarred clips of the programs of
// the chosen list entries ("<count> - <program>"); it stays empty without one.
void BuildApplicationsFilter(FilterHelper& filter, const wxArrayString& entries, bool olderThan,
                             int olderThanDays, const wxDateTime& now);

// The condition turned into the statement that deletes what it chooses.
void MakeDeletionStatement(FilterHelper& filter);

// Deletes every unstarred clip that has a newer clip of the same title and
// contents (a starred copy counts as the newer one when it is).
extern const char* const deleteDuplicatesSql;
