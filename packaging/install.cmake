# The installed layout and the Debian package (included by the top-level CMakeLists.txt):
#   bin/smeltwise, bin/smeltwise-cli
#   share/smeltwise/            "Read Me.txt", the header's logo "logo.png" (the icon), examples/
#   share/applications/         the desktop menu entry
#   share/metainfo/             the AppStream description
#   share/icons/hicolor/        the program's icon, scalable and as PNGs
#   share/man/man1/             the manual pages
#   share/doc/smeltwise/        copyright and changelog, as Debian wants them

set(SMELTWISE_APP_ID "org.smeltwise.Smeltwise")
set(SMELTWISE_MAINTAINER "Velmora <smeltwise@velmora.example>"
    CACHE STRING "Maintainer named in the Debian package")
set(_packaging "${CMAKE_SOURCE_DIR}/packaging")
set(_generated "${CMAKE_BINARY_DIR}/packaging")
# Files and folders in the package: rw-r--r-- and rwxr-xr-x, whatever the builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS smeltwise-cli RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
if(SMELTWISE_BUILD_UI)
  install(TARGETS smeltwise RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
endif()

foreach(_file IN LISTS SMELTWISE_APP_FILES)
  install(FILES "${CMAKE_SOURCE_DIR}/app/${_file}" DESTINATION "${SMELTWISE_INSTALL_DATADIR}")
endforeach()
if(NOT SMELTWISE_OWN_LOGO)
  install(FILES "${SMELTWISE_LOGO_SOURCE}" DESTINATION "${SMELTWISE_INSTALL_DATADIR}"
          RENAME "${SMELTWISE_LOGO_NAME}")
endif()
install(FILES "${CMAKE_SOURCE_DIR}/examples/hc_femn.json" "${CMAKE_SOURCE_DIR}/examples/hc_simn.json"
        DESTINATION "${SMELTWISE_INSTALL_DATADIR}/examples")

# Files that carry the version are made from templates, so the version stays in project().
string(TIMESTAMP SMELTWISE_RELEASE_DATE "%Y-%m-%d" UTC)
configure_file("${_packaging}/${SMELTWISE_APP_ID}.metainfo.xml.in"
               "${_generated}/${SMELTWISE_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${_packaging}/${SMELTWISE_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${_generated}/${SMELTWISE_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

install(FILES "${_packaging}/icons/smeltwise.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
foreach(_size 16 22 24 32 48 64 128 256)
  install(FILES "${_packaging}/icons/smeltwise-${_size}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps"
          RENAME smeltwise.png)
endforeach()

if(UNIX)
  # Debian wants manual pages and the changelog compressed, without a time stamp in the gzip
  # header so that the package is the same whenever it is built.
  find_program(SMELTWISE_GZIP gzip REQUIRED)
  string(TIMESTAMP SMELTWISE_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  configure_file("${_packaging}/changelog.in" "${_generated}/changelog" @ONLY)
  set(_compressed)
  foreach(_source "${_packaging}/smeltwise.1" "${_packaging}/smeltwise-cli.1"
                  "${_generated}/changelog")
    get_filename_component(_name "${_source}" NAME)
    add_custom_command(OUTPUT "${_generated}/${_name}.gz"
      COMMAND "${SMELTWISE_GZIP}" -9 -n -c "${_source}" > "${_generated}/${_name}.gz"
      DEPENDS "${_source}" VERBATIM)
    list(APPEND _compressed "${_generated}/${_name}.gz")
  endforeach()
  add_custom_target(smeltwise_packaging_files ALL DEPENDS ${_compressed})
  install(FILES "${_generated}/smeltwise-cli.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  if(SMELTWISE_BUILD_UI)
    install(FILES "${_generated}/smeltwise.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  endif()
  install(FILES "${_packaging}/copyright" "${_generated}/changelog.gz"
          DESTINATION "${CMAKE_INSTALL_DOCDIR}")
endif()

# ---- cpack -G DEB ----
set(CPACK_PACKAGE_NAME smeltwise)
set(CPACK_PACKAGE_VENDOR Velmora)
set(CPACK_PACKAGE_CONTACT "${SMELTWISE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "furnace charge planner for manganese ferroalloys")
# Lines of the long description as Debian wants them: under 80 characters each.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Smeltwise plans the furnace charge of a submerged-arc furnace making"
  "high-carbon ferromanganese or silicomanganese. From the analyses and prices"
  "of the manganese ores, reductants and fluxes and the metal aimed at, a linear"
  "program finds the cheapest weights of every material under the furnace's"
  "mass balance, and shows the metal and slag they give with the material"
  "balance and its costs."
  ""
  "The package holds the window program and smeltwise-cli, which solves a sheet"
  "file from the command line and prints the same report.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SMELTWISE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://smeltwise.velmora.example/")
include(CPack)
