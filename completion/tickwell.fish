# Completion of tickwell for fish: its commands, their options and the options' values, and
# the notes' texts for search, remove and change. tickwell works the words out itself
# (tickwell __complete WORD...), the same for every shell; this hands them over and back.
function __tickwell_complete
    set -l before (commandline -opc)
    set -e before[1]
    # fish matches what is typed against the words itself; tickwell needs only an option
    # being typed ("--date=", to offer its values).
    set -l typed (commandline -ct)
    string match -q -- '-*' $typed; or set typed ''
    set -l found (tickwell __complete $before "$typed" 2>/dev/null)
    if test "$found[1]" = "::files"
        __fish_complete_path (commandline -ct)
    else
        printf '%s\n' $found
    end
end
complete -c tickwell -f -a '(__tickwell_complete)'
