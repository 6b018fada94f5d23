# cmake -DSRC=<docs/help> -DWORK=<dir> -DOUT=<file.chm> -DCHMCMD=<chmcmd> -DICONV=<iconv> -P BuildHelp.cmake
# Compiles the help file. The sources are UTF-8; the project and the
# sitemaps go to the compiler in the Cyrillic Windows code page, which the
# Windows help viewer expects of a Russian help file. Any warning of the
# compiler (a missing page or picture) fails the build.
file(REMOVE_RECURSE "${WORK}")
file(COPY "${SRC}/" DESTINATION "${WORK}")
foreach(name zarvelin.hhp toc.hhc index.hhk)
    execute_process(COMMAND "${ICONV}" -f UTF-8 -t WINDOWS-1251 "${SRC}/${name}"
        OUTPUT_FILE "${WORK}/${name}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${name}: not convertible to the Cyrillic code page")
    endif()
endforeach()
execute_process(COMMAND "${CHMCMD}" --html-scan zarvelin.hhp WORKING_DIRECTORY "${WORK}"
    OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR log MATCHES "(Warning|Error|rror:)" OR NOT EXISTS "${WORK}/zarvelin.chm")
    message(FATAL_ERROR "chmcmd failed:\n${log}")
endif()
file(COPY_FILE "${WORK}/zarvelin.chm" "${OUT}")
