#include "Core/MyDataProviderBase.h"

#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"

#include <wx/log.h>

MyDataProviderBase::MyDataProviderBase() = default;

MyDataProviderBase::~MyDataProviderBase()
{
    MyDataProviderBase::Close();
}

void MyDataProviderBase::Close()
{
    if (db && db->IsOpen())
        db->Close();
    db.reset();
}

bool MyDataProviderBase::Open(const wxString&, const wxString&)
{
    wxLogError("MyDataProviderBase!!!");
    return false;
}

SqlDatabase* MyDataProviderBase::GetDatabase() const
{
    return db.get();
}

bool MyDataProviderBase::IsOpen() const
{
    return db && db->IsOpen();
}

bool MyDataProviderBase::IsEncrypted() const
{
    return db && db->IsEncrypted();
}

void MyDataProviderBase::ReKey(const wxString&)
{
    wxLogError("MyDataProviderBase!!!");
}

void MyDataProviderBase::Begin()
{
    OpenDatabase().Begin();
}

void MyDataProviderBase::Rollback()
{
    OpenDatabase().Rollback();
}

void MyDataProviderBase::Commit()
{
    OpenDatabase().Commit();
}

std::unique_ptr<SqlDatabase> MyDataProviderBase::NewDatabase()
{
    auto database = std::make_unique<SqlDatabase>();
    // The listener goes with the object, which lives no longer than the provider.
    database->SetDamageListener([this](const SqlException& e) { TellDamage(e.GetMessage()); });
    return database;
}

void MyDataProviderBase::TellDamage(const wxString& reason) const
{
    if (onDamage)
        onDamage(reason);
}

SqlDatabase& MyDataProviderBase::OpenDatabase() const
{
    // Callers only use these on an open provider; should one slip, the failure
    // must reach it as the layer's exception rather than as a crash.
    if (!IsOpen())
        throw SqlException(SqlException::LayerError, "Database should be opened");
    return *db;
}

int MyDataProviderBase::PrimaryCode(const SqlException& e)
{
    return e.GetErrorCode() & 0xFF;
}
