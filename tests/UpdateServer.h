#pragma once

// The local web server of the update-check tests (fixtures/update-server.py)
// on 127.0.0.1: started by the constructor, which waits until it listens,
// and ended by the destructor.

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

class UpdateServer
{
public:
    // `folder` receives the server's port file and request log.
    explicit UpdateServer(const std::filesystem::path& folder);
    ~UpdateServer();
    UpdateServer(const UpdateServer&) = delete;
    UpdateServer& operator=(const UpdateServer&) = delete;

    bool Ready() const { return port > 0; }
    // "http://127.0.0.1:PORT/" + mode + "/": a site root whose pages answer
    // as the mode says (see the fixture).
    std::string Site(const std::string& mode) const;
    // The request log, one JSON object a line.
    std::vector<std::string> Requests() const;
    // Whether a request line of the log contains `text`.
    bool Logged(const std::string& text) const;

private:
    std::filesystem::path log;
    pid_t pid = -1;
    int port = 0;
};
