# The desktop entry, icon, manual page and documents, for any installation;
# and the Debian package (cpack -G DEB, or scripts/package).
set(pkg "${PROJECT_SOURCE_DIR}/packaging")
install(FILES "${pkg}/zarvelin.desktop" DESTINATION share/applications)
install(FILES "${PROJECT_SOURCE_DIR}/src/ui/resources/zarvelin.svg"
        DESTINATION share/icons/hicolor/scalable/apps)
install(FILES "${pkg}/copyright" DESTINATION share/doc/zarvelin)

# Compressed as Debian wants them, without a time stamp.
find_program(ZARVELIN_GZIP gzip REQUIRED)
set(gz_dir "${CMAKE_BINARY_DIR}/packaging")
file(MAKE_DIRECTORY "${gz_dir}")
foreach(name changelog zarvelin.1 zarvelin-dbserver.1 zarvelin-dbcopy.1)
    add_custom_command(OUTPUT "${gz_dir}/${name}.gz"
        COMMAND ${CMAKE_COMMAND} -E copy "${pkg}/${name}" "${gz_dir}/${name}"
        COMMAND ${ZARVELIN_GZIP} -9nf "${gz_dir}/${name}"
        DEPENDS "${pkg}/${name}" VERBATIM)
    list(APPEND gz_files "${gz_dir}/${name}.gz")
endforeach()
add_custom_target(zarvelin_packaging_files ALL DEPENDS ${gz_files})
install(FILES "${gz_dir}/changelog.gz" DESTINATION share/doc/zarvelin)
install(FILES "${gz_dir}/zarvelin.1.gz" "${gz_dir}/zarvelin-dbserver.1.gz"
        "${gz_dir}/zarvelin-dbcopy.1.gz" DESTINATION share/man/man1)

# In the package the shipped tables are data of the package; its
# post-install script copies them into the shared data folder where a table
# is missing, so no table there ever belongs to the package.
install(DIRECTORY "${ZARVELIN_SHIPPED_DB_DIR}/" DESTINATION share/zarvelin/DB
        COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zarvelin)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR Kelmar)
set(CPACK_PACKAGE_CONTACT "Kelmar <kelmar@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "express career guidance with a Russian interface")
# CPack puts the summary in front as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Zarvelin tests a subject's interests and abilities with a questionnaire,
shows fourteen scores with a verbal conclusion and recommends occupations
from an editable catalogue laid out as a map of occupation types against
classes. A counsellor keeps named databases of subjects and exports
results to spreadsheet workbooks. Schools and career centres use it
offline; every user of the machine shares one data folder.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The program and the package's own tables; not the copy into the shared
# data folder that a plain installation makes.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/"
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so the library scan does not see them: the SQLite
# driver, the PostgreSQL driver of server mode, the platform and picture
# plugins, the icon theme; the Russian standard buttons come with the
# translations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, qt6-qpa-plugins, libqt6svg6, breeze-icon-theme")
# A spreadsheet program opens the reports; a suggestion, since a full office
# suite is far more than the program itself needs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-calc | gnumeric")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${pkg}/postinst")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
