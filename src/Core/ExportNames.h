#pragma once

// The names of the files that clips are saved and exported to: the name made
// from a clip's id and title, and the name of an export, which may hold the
// file-name macro ExTime: "%ExTime(" + parameter + ")%" becomes the current
// date and time formatted by the parameter, where "#x" stands for the C
// runtime's conversion "%x", "###x" for "%#x", "\#" for "#" and "\)" for ")".
// Every name comes out fit for a file of this system and of the systems
// files are shared with: no separators or other forbidden characters, no
// trailing dots, never empty, "." or "..", at most maxFileNameBytes long.

#include <wx/datetime.h>
#include <wx/string.h>

// The longest file name (in UTF-8 bytes) that the file systems take.
constexpr size_t maxFileNameBytes = 255;

// What a macro with an unusable parameter becomes.
wxString InvalidExTimeText();

// The name of clip `id`'s file: the id, ".", the title with every forbidden
// character replaced by "_" and trailing dots removed, cut to its first 20
// characters, then `extension` (with its dot; may be empty).
wxString ClipFileName(int id, const wxString& title, const wxString& extension = wxString());

// `name` cut to at most maxFileNameBytes bytes of UTF-8 (whole characters
// only), keeping its ending `keep` (an extension) when it is shorter.
wxString LimitFileNameBytes(const wxString& name, const wxString& keep = wxString());

// The path of an export: `folder`, one separator, and `name` with its macros
// expanded (in the locale "/Macros/LocateForExTime", default the user's),
// forbidden characters replaced by "." and trailing dots removed, cut to
// maxFileNameBytes; "KestrilogExport" when nothing of the name is left.
wxString BuildExportPath(const wxString& folder, const wxString& name,
                         const wxDateTime& when = wxDateTime());

// Replaces every macro of `name`, each with the date and time at its turn
// (or with `when` when it is valid).
void ExpandExTime(wxString& name, const wxString& locale, const wxDateTime& when = wxDateTime());

// The first macro starting with `marker` ("%ExTime(") in `text`: the
// position of the marker, the position just after its closing ")%" (one
// not preceded by a backslash) and the parameter between them. False when
// there is none; a marker without a closing ")%" is no macro.
bool FindExTime(const wxString& text, const wxString& marker, size_t& start, size_t& end,
                wxString& parameter);

// The date and time `when` (now when invalid) formatted by a macro's
// parameter in the C runtime locale named `locale` (the user's default when
// empty; the current one when there is no such locale); InvalidExTimeText()
// for an empty result or a conversion the C runtime does not know.
wxString FormatExTime(const wxString& parameter, const wxString& locale,
                      const wxDateTime& when = wxDateTime());

// The C runtime's format of a macro's parameter ("#Y" becomes "%Y").
wxString ExTimeFormat(const wxString& parameter);
