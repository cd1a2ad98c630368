#pragma once

#include <sqlite3.h>

// Unicode-aware SQL functions (like, fold, lower, upper, title, unaccent, unicode_version) and
// the NOCASE collation, so that searches ignore case and accents beyond ASCII.

// Makes the engine install the functions on every connection opened from now on. Call once at
// start, before any database is opened; later calls do nothing. Returns the engine's result.
int RegisterUnicodeExtension();

// The extension entry point that the engine calls for each new connection. Creates the
// functions (stopping at the first one the engine refuses) and always the NOCASE collation;
// returns the result of creating the collation.
int RegisterUnicodeFunctions(sqlite3* db, char** pzErrMsg, const sqlite3_api_routines* pApi);
