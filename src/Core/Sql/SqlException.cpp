#include "Core/Sql/SqlException.h"

SqlException::SqlException(int errorCode, const wxString& message)
    : errorCode(errorCode), message(message), utf8Message(message.utf8_string())
{}
