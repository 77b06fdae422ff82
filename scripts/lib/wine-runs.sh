# Runs one Windows test program under Wine; sourced by scripts/windows and
# by tests/wine-reruns, which tries it with a wine that hangs on purpose.
#
# Wine 8.0 now and then loses a thread's wake-up under load: a thread waits
# for good in a wait that had a timeout, wineserver idle (seen in the window
# tests, in Qt's thread pool and event loop, about one run in twenty with four
# test programs at once on two cores, none in 120 with two). So the programs
# run one at a time, and a program that hangs, ended by QtTest's watchdog
# (after 150 s in one test function; the longest, in tst_nosettings, takes
# about 25) or by the timeout, runs once more, but only when no row has
# failed: a failure is never run again, and a program that hangs twice, in
# the same test function or another, has a fault of its own (at one run in
# twenty, two lost wake-ups in two runs of one program would be one in four
# hundred).
#
# Needs: build (the folder of the programs), logs (for the reports),
# WINEPREFIX. Writes $logs/NAME.rc ("rc seconds") and, for each rerun, a
# line in $logs/NAME.reruns: the function that hung.

# The test function QtTest's watchdog ended, as its report names it
# ("TestX::f(row)"); nothing when the whole program was ended by the timeout.
wine_hung_function() {
    sed -n 's/^QFATAL *: *\(.*\) Test function timed out.*/\1/p' "$1" 2>/dev/null | head -n 1
}

# Rows that failed, other than the hung function's own ("Received a fatal
# error").
wine_other_failures() {
    if [ -n "$2" ]; then
        grep '^FAIL!' "$1" 2>/dev/null | grep -vF " $2 " || true
    else
        grep '^FAIL!' "$1" 2>/dev/null || true
    fi
}

# run_one NAME [PROGRAM [ARGUMENT...]]: the program is NAME.exe unless named.
run_one() {
    local name=$1 began=$SECONDS rc=0 try marker hung
    shift
    local program=("$@")
    [ ${#program[@]} -gt 0 ] || program=("$name.exe")
    marker=$logs/$name.began
    rm -f "$logs/$name.reruns"
    for try in 1 2; do
        rc=0
        touch "$marker"
        # QtTest under Wine writes its report only to a file.
        (cd "$build" && timeout "${WINE_RUN_TIMEOUT:-900}" wine "${program[@]}" -o "$logs/$name.txt,txt" \
            >"$logs/$name.out" 2>&1) || rc=$?
        [ "$rc" -ne 0 ] && { [ "$rc" -eq 124 ] || grep -q 'Test function timed out' "$logs/$name.txt" 2>/dev/null; } ||
            break
        hung=$(wine_hung_function "$logs/$name.txt")
        cp "$logs/$name.txt" "$logs/$name.hung-$try.txt" 2>/dev/null || true
        if [ -n "$(wine_other_failures "$logs/$name.txt" "$hung")" ]; then
            echo "$name hung under Wine after a failed row (report in $logs/$name.hung-$try.txt): not run again"
            break
        fi
        if [ "$try" -eq 2 ]; then
            echo "$name hung under Wine a second time, in ${hung:-an unknown function} (reports in $logs/$name.hung-*.txt): not run again"
            break
        fi
        echo "${hung:-the whole program (ended by the timeout)}" >>"$logs/$name.reruns"
        echo "$name hung under Wine in ${hung:-an unknown function} (report in $logs/$name.hung-$try.txt); running it again"
        wineserver -k 2>/dev/null || true
        wineserver -w
        # What the ended program had made in the temporary folder goes, so
        # that the check of the user's folders sees only what the rerun leaves.
        find "$WINEPREFIX"/drive_c/users/*/Temp -mindepth 1 -maxdepth 1 -newer "$marker" -exec rm -rf {} + 2>/dev/null || true
    done
    rm -f "$marker"
    echo "$rc $((SECONDS - began))" >"$logs/$name.rc"
}

# The reruns of a program, for the final table: "run again 1× after a hang
# in: TestX::f()", or nothing.
wine_reruns_said() {
    [ -s "$logs/$1.reruns" ] || return 0
    printf '    run again %d× after a hang in: %s\n' "$(wc -l <"$logs/$1.reruns")" "$(paste -sd, "$logs/$1.reruns" | sed 's/,/, /g')"
}
