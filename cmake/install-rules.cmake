# The programs' install rules: the command line, its TLS module and the
# stand-in in the cli component, which a headless host installs without a
# desktop toolkit; the dialog in the dialog component. The library's own
# rules live with it in hsmlink/.
set(VAULTCHECK_COMPONENT_vaultcheck dialog)
set(VAULTCHECK_COMPONENT_vaultcheck-cli cli)
set(VAULTCHECK_COMPONENT_hsmsim cli)
# Where the programs find the library. An installed program looks in its
# prefix's library folder through $ORIGIN, wherever the prefix; a program
# built here carries the same search path, and the library is built into
# the build tree's library folder, so both find it alike. A build-tree path
# rewritten at install instead is padded with an empty entry, which the
# loader reads as the working directory: started in a folder holding a file
# named like one of their libraries, the built programs would load it.
# A program that links the library's functions in (vaultcheck-cli, and the
# TLS module) and hsmsim, which links no library of ours, need no search
# path, and the loader then searches no folder of ours at their start.
# Without VAULTCHECK_INSTALL_RPATH (the Debian packages) the built programs
# carry none either and start only with the library installed.
if(NOT WIN32)
    set_target_properties(cryptolink PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_LIBDIR})
endif()
foreach(program IN ITEMS vaultcheck vaultcheck-cli)
    if(TARGET ${program})
        set_target_properties(${program} PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
        get_target_property(linked_in ${program} VAULTCHECK_CRYPTOLINK_LINKED_IN)
        if(VAULTCHECK_INSTALL_RPATH AND NOT linked_in)
            set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
        endif()
    endif()
endforeach()
foreach(program IN ITEMS vaultcheck vaultcheck-cli hsmsim)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
            COMPONENT ${VAULTCHECK_COMPONENT_${program}})
    endif()
endforeach()
if(TARGET vaultcheck_tls)
    set_target_properties(vaultcheck_tls PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
    # TLS, loaded on first use by the command line and the dialog alike, so
    # it goes with the command line: a headless host has that alone, and
    # the dialog's package depends on it.
    install(TARGETS vaultcheck_tls LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/vaultcheck COMPONENT cli)
endif()
# The host command table: the command line builds and decodes by it, and
# hsmsim reads its requests and lays out its replies by it.
if(TARGET vaultcheck-cli OR TARGET hsmsim)
    install(FILES ${PROJECT_SOURCE_DIR}/data/commands.json
        DESTINATION ${CMAKE_INSTALL_DATADIR}/vaultcheck
        COMPONENT cli)
endif()
# The published test LMK, for the stand-in and for calc's keys under the
# LMK: it goes wherever hsmsim goes.
if(TARGET hsmsim)
    install(FILES ${PROJECT_SOURCE_DIR}/data/test-lmk.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/vaultcheck
        COMPONENT cli)
endif()
if(TARGET vaultcheck)
    install(FILES ${PROJECT_SOURCE_DIR}/gui/res/vaultcheck.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT dialog)
    install(FILES ${PROJECT_SOURCE_DIR}/gui/res/vaultcheck.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps
        COMPONENT dialog)
endif()
