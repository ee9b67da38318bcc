# The programs' install rules, in the programs component; the library's own
# rules live with it in hsmlink/.
foreach(program IN ITEMS vaultcheck vaultcheck-cli hsmsim)
    if(TARGET ${program})
        if(VAULTCHECK_INSTALL_RPATH)
            # Installed programs find the library beside them, wherever the prefix.
            set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
        endif()
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
    endif()
endforeach()
if(TARGET vaultcheck-cli)
    install(FILES ${PROJECT_SOURCE_DIR}/data/commands.json
        DESTINATION ${CMAKE_INSTALL_DATADIR}/vaultcheck
        COMPONENT programs)
endif()
if(TARGET vaultcheck)
    install(FILES ${PROJECT_SOURCE_DIR}/gui/res/vaultcheck.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT programs)
    install(FILES ${PROJECT_SOURCE_DIR}/gui/res/vaultcheck.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps
        COMPONENT programs)
endif()
