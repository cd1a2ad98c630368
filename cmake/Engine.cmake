# The SQL engine (SQLite3 Multiple Ciphers amalgamation), compiled once per
# build folder as a static C library. Its source is fetched by scripts/setup.
if(NOT SQLITE3MC_DIR OR NOT EXISTS "${SQLITE3MC_DIR}/sqlite3.c")
    message(FATAL_ERROR "SQLITE3MC_DIR must point at the engine's sqlite3.c; run scripts/setup "
                        "and pass -DSQLITE3MC_DIR=$(scripts/setup --print-engine-dir)")
endif()

add_library(sqlite3mc STATIC "${SQLITE3MC_DIR}/sqlite3.c")
target_include_directories(sqlite3mc SYSTEM PUBLIC "${SQLITE3MC_DIR}")
target_compile_definitions(sqlite3mc
    PUBLIC
        SQLITE_THREADSAFE=1
    PRIVATE
        SQLITE_ENABLE_EXTFUNC=1
        SQLITE_ENABLE_CSV=1
        SQLITE_ENABLE_SHA3=1
        CODEC_TYPE=CODEC_TYPE_AES256
        SQLITE_TEMP_STORE=2
        SQLITE_DQS=0
        # Every database file the engine creates is the user's alone, whatever
        # the umask; its journals take the mode of their database.
        SQLITE_DEFAULT_FILE_PERMISSIONS=0600
        SQLITE_OMIT_DEPRECATED_WARNINGS=1)
# The amalgamation has many harmless warnings; silence them on this file only.
target_compile_options(sqlite3mc PRIVATE -w -O2)
set_target_properties(sqlite3mc PROPERTIES POSITION_INDEPENDENT_CODE ON)
find_package(Threads REQUIRED)
target_link_libraries(sqlite3mc PUBLIC Threads::Threads ${CMAKE_DL_LIBS} m)
