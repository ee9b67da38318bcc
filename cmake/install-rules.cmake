# The programs' install rules: the command line, its TLS module and the
# stand-in in the cli component, which a headless host installs without a
# desktop toolkit; the dialog in the dialog component. The library's own
# rules live with it in hsmlink/.
set(VAULTCHECK_COMPONENT_vaultcheck dialog)
set(VAULTCHECK_COMPONENT_vaultcheck-cli cli)
set(VAULTCHECK_COMPONENT_hsmsim cli)
foreach(program IN ITEMS vaultcheck vaultcheck-cli hsmsim)
    if(TARGET ${program})
        if(VAULTCHECK_INSTALL_RPATH)
            # Installed programs find the library beside them, wherever the prefix.
            set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
        endif()
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
            COMPONENT ${VAULTCHECK_COMPONENT_${program}})
    endif()
endforeach()
if(TARGET vaultcheck_tls)
    # TLS, loaded on first use by the command line and the dialog alike, so
    # it goes with the command line: a headless host has that alone, and
    # the dialog's package depends on it.
    install(TARGETS vaultcheck_tls LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/vaultcheck COMPONENT cli)
endif()
if(TARGET vaultcheck-cli)
    install(FILES ${PROJECT_SOURCE_DIR}/data/commands.json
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
