# cmake -DSRC=<dir> -DDEST=<dir> -DFILES=<a;b;...> -P CopyMissing.cmake
# Copies each file that the destination lacks; existing files stay as they are.
file(MAKE_DIRECTORY "${DEST}")
foreach(f ${FILES})
    if(NOT EXISTS "${DEST}/${f}")
        file(COPY "${SRC}/${f}" DESTINATION "${DEST}")
    endif()
endforeach()
