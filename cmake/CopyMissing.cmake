# cmake -DSRC=<dir> -DDEST=<dir> -DFILES=<a;b;...> [-DSHARED=ON] -P CopyMissing.cmake
# Copies each file that the destination lacks; existing files stay as they are.
# SHARED makes the folder and the copied tables writable by every user, as the
# shared data folder is used by whoever works at the machine.
file(MAKE_DIRECTORY "${DEST}")
foreach(f ${FILES})
    if(NOT EXISTS "${DEST}/${f}")
        file(COPY "${SRC}/${f}" DESTINATION "${DEST}")
        if(SHARED)
            file(CHMOD "${DEST}/${f}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ GROUP_WRITE
                 WORLD_READ WORLD_WRITE)
        endif()
    endif()
endforeach()
if(SHARED)
    # Writing a table needs its journal beside it, so the folder is writable too.
    file(CHMOD "${DEST}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_WRITE
         GROUP_EXECUTE WORLD_READ WORLD_WRITE WORLD_EXECUTE)
endif()
