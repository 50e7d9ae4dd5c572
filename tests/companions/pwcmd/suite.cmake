# The DOS command tests run the built command interpreter.
add_dependencies(paperwren_tests pwcmd)
