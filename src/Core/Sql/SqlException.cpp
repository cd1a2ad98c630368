#include "Core/Sql/SqlException.h"

SqlException::SqlException(int errorCode, const wxString& message, int systemError)
    : errorCode(errorCode), message(message), systemError(systemError),
      utf8Message(message.utf8_string())
{}
