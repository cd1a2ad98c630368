# System libraries (installed by scripts/setup).
# First the part of wx that code without windows uses (strings, streams, XML,
# pictures in memory: wxImage is in the core library), then the whole toolkit.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base xml)
set(_wx_base_libraries ${wxWidgets_LIBRARIES})
find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base html propgrid net adv aui qa xml)
find_package(PkgConfig REQUIRED)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11 xfixes xtst xi xres)
pkg_check_modules(CANBERRA REQUIRED IMPORTED_TARGET libcanberra)
pkg_check_modules(LIBNOTIFY REQUIRED IMPORTED_TARGET libnotify)
find_package(ZLIB REQUIRED)

# wx as interface targets, so its flags reach only the targets that use it:
# kestrilog_wxbase without the libraries of windows and controls, kestrilog_wx
# all of it.
add_library(kestrilog_wxbase INTERFACE)
target_include_directories(kestrilog_wxbase SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(kestrilog_wxbase INTERFACE ${wxWidgets_DEFINITIONS})
separate_arguments(_wx_cxx_flags UNIX_COMMAND "${wxWidgets_CXX_FLAGS}")
target_compile_options(kestrilog_wxbase INTERFACE ${_wx_cxx_flags})
target_link_libraries(kestrilog_wxbase INTERFACE ${_wx_base_libraries})
add_library(kestrilog_wx INTERFACE)
target_link_libraries(kestrilog_wx INTERFACE kestrilog_wxbase ${wxWidgets_LIBRARIES})
