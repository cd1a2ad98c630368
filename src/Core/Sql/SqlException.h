#pragma once

// The one error type of the SQL layer: every failure of the engine arrives as
// this exception with the engine's (extended) result code and its message.
// Program code throws it with codes of its own too (1000 and up).

#include <wx/string.h>

#include <exception>
#include <string>

class SqlException : public std::exception
{
public:
    // Code of the layer's own failures (misuse, no row for a scalar, bad date-time).
    static constexpr int LayerError = 1000;
    // The engine's primary result codes that the program answers: another
    // connection holds the database (Busy, Locked), the file cannot be opened
    // (CantOpen), or it is no database with the key given (NotADatabase: a
    // wrong or missing password); a database that must not be written
    // (ReadOnly); a database whose file is damaged (Corrupt, and
    // NotADatabase from a database that was opened).
    static constexpr int Busy = 5;
    static constexpr int Locked = 6;
    static constexpr int ReadOnly = 8;
    static constexpr int IoError = 10;
    static constexpr int Corrupt = 11;
    static constexpr int Full = 13;
    static constexpr int CantOpen = 14;
    static constexpr int NotADatabase = 26;

    // `systemError`: the system's error number (errno) of the file operation
    // that failed, when the engine knows it; 0 otherwise.
    SqlException(int errorCode, const wxString& message, int systemError = 0);

    // The full code: the engine's extended result code or a code of the program.
    // The primary result code is its low eight bits.
    int GetErrorCode() const { return errorCode; }
    const wxString& GetMessage() const { return message; }
    int GetSystemError() const { return systemError; }
    // The failure says the database is damaged: Corrupt, or NotADatabase
    // from a database that was open (at opening, it is what a wrong key gives).
    bool IsDamage() const
    {
        const int primary = errorCode & 0xFF;
        return primary == Corrupt || primary == NotADatabase;
    }

    const char* what() const noexcept override { return utf8Message.c_str(); }

private:
    int errorCode;
    wxString message;
    int systemError;
    std::string utf8Message;
};
