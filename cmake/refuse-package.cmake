# Run by cpack in a sanitizer or fuzzer build, whose programs are not for users.
message(FATAL_ERROR "this build has sanitizers or fuzzers in its programs and is not packaged; "
                    "package a build configured without -DSANITIZE=ON and -DFUZZ=ON")
