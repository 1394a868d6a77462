# Installing Tavik like any program of the desktop, and its Debian package.
# Included from the top-level CMakeLists.txt once the targets exist.
include(GNUInstallDirs)

set(TAVIK_PACKAGE tavik)
set(TAVIK_APP_ID org.example.tavik)
set(TAVIK_DATA_DIR ${CMAKE_INSTALL_DATADIR}/${TAVIK_PACKAGE})
# Folders made by the install are readable by all, whatever the umask of the one who builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# An installed copy finds its sample maps in its data folder, relative to its binaries, so
# the same build works wherever the prefix puts it.
if(WIN32)
    # The Windows installer puts them in data\maps beside Tavik.exe (scripts/windows_package.sh);
    # the portable folder has them beside the executable, so it is never taken for installed.
    set(TAVIK_DATA_FROM_BINDIR data)
else()
    file(RELATIVE_PATH TAVIK_DATA_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR}
         ${CMAKE_INSTALL_FULL_DATADIR}/${TAVIK_PACKAGE})
endif()
set_property(SOURCE src/platform/SettingsLocation.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             TAVIK_DATA_FROM_BINDIR="${TAVIK_DATA_FROM_BINDIR}")

# The sound module, which an installed copy keeps in a library folder of its own, is looked for
# there by its absolute path and never relative to the executable: the folder above a portable
# copy may be anyone's to write in, and a module planted there would run as the coach. Where
# the module is installed beside the executable, the program's own folder is the only one.
set(TAVIK_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/${TAVIK_PACKAGE})
set(TAVIK_INSTALLED_MODULE_FOLDER ${CMAKE_INSTALL_FULL_LIBDIR}/${TAVIK_PACKAGE})
if(NOT (WIN32 OR APPLE))
    set_property(SOURCE src/sounds/SoundModule.cpp APPEND PROPERTY COMPILE_DEFINITIONS
                 TAVIK_INSTALLED_MODULE_FOLDER="${TAVIK_INSTALLED_MODULE_FOLDER}")
endif()

if(WIN32 OR APPLE)
    install(TARGETS tavik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
            BUNDLE DESTINATION .)
    install(TARGETS tavik_sound LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR}
            RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
else()
    # The program looks for its module in the folder fixed when it was configured: installed
    # under another prefix (cmake --install --prefix, or a package of another prefix), the
    # cues would be off. DESTDIR, as the package build uses, keeps the prefix. Checked first,
    # so that nothing is installed then.
    install(CODE "
        if(NOT \"\${CMAKE_INSTALL_PREFIX}\" STREQUAL \"${CMAKE_INSTALL_PREFIX}\")
            message(FATAL_ERROR \"Tavik looks for its sound module in \"
                \"${TAVIK_INSTALLED_MODULE_FOLDER}, but is installed under \"
                \"\${CMAKE_INSTALL_PREFIX}: configure the build with \"
                \"-DCMAKE_INSTALL_PREFIX=\${CMAKE_INSTALL_PREFIX} instead\")
        endif()")
    # Commands are named in small letters here; the build keeps its Tavik for the portable
    # folder, whose settings file is named after the executable.
    install(PROGRAMS $<TARGET_FILE:tavik> DESTINATION ${CMAKE_INSTALL_BINDIR}
            RENAME ${TAVIK_PACKAGE})
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
                --remove-section=.comment --remove-section=.note
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${TAVIK_PACKAGE}\")
        endif()")
    install(TARGETS tavik_sound LIBRARY DESTINATION ${TAVIK_MODULE_DIR})
endif()

file(GLOB TAVIK_SAMPLE_MAPS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/maps/*.txt)
install(FILES ${TAVIK_SAMPLE_MAPS} DESTINATION ${TAVIK_DATA_DIR}/maps)
# The desktop's menu entry, icon and metadata, the manual page and the Debian package.
if(UNIX AND NOT APPLE)
    install(FILES packaging/${TAVIK_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES packaging/${TAVIK_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    # The metadata's screenshot, taken from the real window by tests/e2e/installed.sh. AppStream
    # takes only a web address for it; the copy shipped here is the file published there.
    install(FILES packaging/screenshots/board.png DESTINATION ${TAVIK_DATA_DIR}/screenshots)
    # The window's own icon, the quad damage, named after the program for the icon theme.
    set(TAVIK_ICON_SVG ${CMAKE_SOURCE_DIR}/resources/icons/quad.svg)
    install(FILES ${TAVIK_ICON_SVG}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
            RENAME ${TAVIK_APP_ID}.svg)
    # The same artwork drawn at the theme's fixed sizes, for menus and panels that take no SVG
    # and for the small sizes, where a drawn PNG is sharper than a scaled one. Drawn by Qt SVG,
    # as the window draws its icon, with a small tool of the build.
    # A build without Qt SVG takes the host's drawing program it was given.
    if(TAVIK_ARTWORK_RENDERER)
        set(tavik_render_icon ${TAVIK_ARTWORK_RENDERER})
    else()
        add_executable(tavik_render_icon tools/render_icon/main.cpp)
        target_link_libraries(tavik_render_icon PRIVATE Qt6::Gui Qt6::Svg)
        set(tavik_render_icon tavik_render_icon)
    endif()
    set(TAVIK_ICON_PNGS)
    foreach(size 16 32 48 128)
        set(folder ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size})
        add_custom_command(OUTPUT ${folder}/${TAVIK_APP_ID}.png
            COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
            COMMAND ${tavik_render_icon} ${TAVIK_ICON_SVG} ${size} ${folder}/${TAVIK_APP_ID}.png
            DEPENDS ${tavik_render_icon} ${TAVIK_ICON_SVG} VERBATIM)
        list(APPEND TAVIK_ICON_PNGS ${folder}/${TAVIK_APP_ID}.png)
        install(FILES ${folder}/${TAVIK_APP_ID}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()

    # Manual page and changelog are installed compressed, as Debian keeps them.
    set(TAVIK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${TAVIK_PACKAGE})
    find_program(TAVIK_GZIP gzip)
    set(TAVIK_COMPRESSED)
    function(tavik_compressed source name)
        set(copy ${CMAKE_BINARY_DIR}/packaging/${name})
        add_custom_command(OUTPUT ${copy}.gz
            COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/${source} ${copy}
            COMMAND ${TAVIK_GZIP} -9nf ${copy}
            DEPENDS ${CMAKE_SOURCE_DIR}/${source} VERBATIM)
        set(TAVIK_COMPRESSED ${TAVIK_COMPRESSED} ${copy}.gz PARENT_SCOPE)
    endfunction()
    if(TAVIK_GZIP)
        tavik_compressed(packaging/tavik.1 tavik.1)
        tavik_compressed(packaging/changelog changelog)
        add_custom_target(tavik_packaging_files ALL DEPENDS ${TAVIK_COMPRESSED} ${TAVIK_ICON_PNGS})
        install(FILES ${CMAKE_BINARY_DIR}/packaging/tavik.1.gz
                DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
        install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${TAVIK_DOC_DIR})
    else()
        add_custom_target(tavik_packaging_files ALL DEPENDS ${TAVIK_ICON_PNGS})
        install(FILES packaging/tavik.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
        install(FILES packaging/changelog DESTINATION ${TAVIK_DOC_DIR})
    endif()
    install(FILES packaging/copyright docs/map-files.md DESTINATION ${TAVIK_DOC_DIR})
    # Sample maps end in ".txt" like documentation, but they are the program's data.
    install(FILES packaging/lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${TAVIK_PACKAGE})

    # The Debian package: scripts/package.sh builds it in a build folder of its own.
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGE_NAME ${TAVIK_PACKAGE})
    set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
    set(CPACK_PACKAGE_VENDOR "The Tavik developers")
    set(CPACK_PACKAGE_CONTACT "The Tavik developers <maintainers@tavik.example.org>")
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "respawn timers for the coach of a Quake III team")
    string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
        "Tavik is a small borderless window for the coach of a Quake III team."
        "During a match the coach clicks the row of an item when it is picked up;"
        "the row counts down the item's respawn time and shows the reading of the"
        "match clock at which the item is back."
        "."
        "Boards are loaded from plain text map files; sample maps are included.")
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tavik.example.org/")
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # The board's fonts fall back to Liberation Sans where Arial is missing.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_STRIP_FILES ON)
    include(CPack)
endif()
