# The programs are installed together in one private folder, lib/tandrel, with the help page
# beside them, because each finds its companions beside its own executable; bin/ holds links
# to the three programs a user starts.
include(GNUInstallDirs)
set(TANDREL_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/tandrel)

function(tandrel_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${TANDREL_PROGRAM_DIR})
  file(RELATIVE_PATH link_target ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
       ${CMAKE_INSTALL_PREFIX}/${TANDREL_PROGRAM_DIR}/${target})
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(CREATE_LINK \"${link_target}\" \"\${bin}/${target}\" SYMBOLIC)
    message(STATUS \"Installing: \${bin}/${target} -> ${link_target}\")")
endfunction()
