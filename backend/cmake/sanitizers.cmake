# A build of the back end and its tests under AddressSanitizer and
# UndefinedBehaviorSanitizer (scripts/run-tests.sh builds it on request).
option(VANTREL_SANITIZE "Build with -fsanitize=address,undefined" OFF)
if(VANTREL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
