# Warnings for our own targets (never for the engine).
function(kestrilog_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
                           -Wnon-virtual-dtor -Wno-deprecated-copy)
    if(KESTRILOG_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
