# What `cmake --install` lays out: the programs in bin/, the libraries in lib/
# (the programs find them through an RPATH relative to their own folder, the
# libraries find each other beside themselves), and the data in share/lnw50/:
# fluid and mixing-parameter files (fluids/), blend tables (refrigdm/), help pages (help/), the
# resource database (1033/Resource.mdb with QVRESCFG.XML) and the default-data
# database (LNW50.ro).
set(lnw_installed_programs LNW50 size-line)
set(lnw_installed_libraries Korux232 Fluvap refprop VYMRefr31-LNW VYMEngLNW20)

set_target_properties(${lnw_installed_programs} PROPERTIES INSTALL_RPATH
                                                           "$ORIGIN/${LNW_BIN_TO_LIB}")
install(TARGETS ${lnw_installed_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ${lnw_installed_libraries} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/fluids/ DESTINATION ${LNW_INSTALL_DATADIR}/fluids)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/help/ DESTINATION ${LNW_INSTALL_DATADIR}/help
        FILES_MATCHING PATTERN "*.html" PATTERN "*.css")
if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/data/refrigdm)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/refrigdm/ DESTINATION ${LNW_INSTALL_DATADIR}/refrigdm)
endif()
install(FILES ${LNW_OUTPUT_DIR}/1033/Resource.mdb DESTINATION ${LNW_INSTALL_DATADIR}/1033)
install(FILES ${LNW_OUTPUT_DIR}/QVRESCFG.XML ${LNW_OUTPUT_DIR}/LNW50.ro
        DESTINATION ${LNW_INSTALL_DATADIR})

if(LNW_BUILD_TESTS)
  # Installs into a fresh prefix, moves it elsewhere and runs the installed
  # programs from there, with nothing of the build tree on their paths.
  add_test(NAME install.runs_from_any_prefix
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
                   -DWORK_DIR=${CMAKE_BINARY_DIR}/install-test
                   -DGOLDEN_TESTS=$<TARGET_FILE:size_line_golden_tests>
                   -DBINDIR=${CMAKE_INSTALL_BINDIR} -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
                   -DDATADIR=${LNW_INSTALL_DATADIR} -P ${CMAKE_CURRENT_LIST_DIR}/InstallTest.cmake)
  set_tests_properties(install.runs_from_any_prefix PROPERTIES RUN_SERIAL TRUE)
endif()
