# Reads "renderer subject metric value" lines sorted by the first three fields and the
# value, and prints the benchmark table with medians, ratios and the goals.
# Variables: header (file with the machine lines), sizes (file with "name bytes").
function flush_group() {
    if (n == 0) return
    med[group] = (n % 2) ? vals[(n + 1) / 2] : (vals[n / 2] + vals[n / 2 + 1]) / 2
    count[group] = n
    n = 0
}
{
    key = $1 SUBSEP $2 SUBSEP $3
    if (key != group) { flush_group(); group = key }
    if ($3 == "renderer") { api[$1, $2] = $4; next }
    vals[++n] = $4 + 0
}
function m(r, s, k) { return ((r, s, k) in med) ? med[r, s, k] : "" }
function has(r, s, k) { return ((r, s, k) in med) }
function ms(v) { return v == "" ? "n/a" : sprintf("%.1f ms", v) }
function ratio(a, b) { return (a == "" || b == "" || b == 0) ? "n/a" : sprintf("%.2f×", a / b) }
function mib(kib) { return kib == "" ? "n/a" : sprintf("%.1f MiB", kib / 1024) }
function core(cpu_ms) { return sprintf("%.2f %%", cpu_ms / 50) } # of one core over 5 s
function perframe(cpu_ms, fps) { return (fps == "" || fps == 0) ? "n/a" : sprintf("%.2f ms", cpu_ms / (fps * 5)) }
function verdict(ok) { return ok ? "met" : "**not met**" }
function row(label, d, s, goal, vd, vs) {
    printf "| %s | %s | %s | %s | %s / %s |\n", label, d, s, goal, vd, vs
}
END {
    flush_group()
    while ((getline line < header) > 0) print line
    print ""
    printf "| Measure | default renderer (floor: %s, program: %s) | software renderer (floor: %s, program: %s) | Goal | Met (default / software) |\n", \
        api["default", "floor_first_frame"], api["default", "program_form"], api["software", "floor_first_frame"], api["software", "program_form"]
    print "|---|---|---|---|---|"
    split("default software", R, " ")
    for (i = 1; i <= 2; i++) {
        r = R[i]
        F[r] = m(r, "floor_first_frame", "first_frame_ms")
        cell_f[r] = ms(F[r])
        ff[r] = m(r, "program_form", "first_frame_ms")
        cell_ff[r] = ms(ff[r]) " (" ratio(ff[r], F[r]) ")"
        ok_ff[r] = ff[r] != "" && ff[r] <= 1.1 * F[r]
        fr[r] = m(r, "program_form", "form_ready_ms")
        cell_fr[r] = ms(fr[r]) " (" ratio(fr[r], F[r]) ")"
        ok_fr[r] = fr[r] != "" && fr[r] <= 1.0 * F[r]
        hm[r] = m(r, "program_home", "home_ms")
        cell_hm[r] = ms(hm[r]) " (" ratio(hm[r], F[r]) ")"
        ok_hm[r] = hm[r] != "" && hm[r] <= 1.0 * F[r]

        rss[r] = m(r, "program_form", "rss_kib"); frss[r] = m(r, "floor_idle", "rss_kib")
        cell_rss[r] = mib(rss[r]) " vs " mib(frss[r]) " (" ratio(rss[r], frss[r]) ")"
        ok_rss[r] = rss[r] != "" && rss[r] <= 1.10 * frss[r]
        an[r] = m(r, "program_form", "anon_kib"); fan[r] = m(r, "floor_idle", "anon_kib")
        cell_an[r] = mib(an[r]) " vs " mib(fan[r]) " (" ratio(an[r], fan[r]) ")"

        sf[r] = m(r, "program_form", "frames_5s"); sc[r] = m(r, "program_form", "cpu_ms_5s")
        cell_static[r] = sf[r] " frames, " ms(sc[r]) " = " core(sc[r])
        ok_static[r] = sf[r] != "" && sf[r] == 0 && sc[r] < 25
        cell_fidle[r] = m(r, "floor_idle", "frames_5s") " frames, " ms(m(r, "floor_idle", "cpu_ms_5s")) " = " core(m(r, "floor_idle", "cpu_ms_5s"))

        sp[r] = m(r, "program_splash", "fps"); spc[r] = m(r, "program_splash", "cpu_ms_5s")
        fsp[r] = m(r, "floor_spinner", "fps"); fspc[r] = m(r, "floor_spinner", "cpu_ms_5s")
        # The floor's spinner counts at 60 frames per second at most: on the software
        # renderer a Shape draws two frames for each change of its path, so its 16 ms
        # timer gives about 125; its CPU is then scaled to 60 of its own frames.
        capped[r] = (fsp[r] != "" && fsp[r] > 60.5) ? fspc[r] * 60 / fsp[r] : fspc[r]
        cell_sp[r] = sprintf("%.1f fps, %s (%s), %s a frame", sp[r], ms(spc[r]), ratio(spc[r], capped[r]), perframe(spc[r], sp[r]))
        ok_sp[r] = sp[r] != "" && sp[r] <= 60.5 && spc[r] <= 1.2 * capped[r]
        cell_fsp[r] = sprintf("%.1f fps, %s, %s a frame", fsp[r], ms(fspc[r]), perframe(fspc[r], fsp[r]))
        if (capped[r] != fspc[r])
            cell_fsp[r] = cell_fsp[r] sprintf("; at 60 fps: %s", ms(capped[r]))
        if (has(r, "floor_busy", "fps"))
            cell_busy[r] = sprintf("%.1f fps, %s", m(r, "floor_busy", "fps"), ms(m(r, "floor_busy", "cpu_ms_5s")))

        for (j = 1; j <= 2; j++) {
            w = j == 1 ? "first" : "warm"
            sub_[r, w] = m(r, "program_signin", "signin_" w "_submit_to_request_ms")
            ans_[r, w] = m(r, "program_signin", "signin_" w "_answer_to_home_ms")
            tot_[r, w] = m(r, "program_signin", "signin_" w "_client_ms")
            cell_si[r, w] = ms(sub_[r, w]) " + " ms(ans_[r, w]) " = " ms(tot_[r, w])
            ok_si[r, w] = tot_[r, w] != "" && tot_[r, w] <= 35
            kc_[r, w] = m(r, "program_signin", "signin_" w "_keychain_ms")
            kn_[r, w] = m(r, "program_signin", "signin_" w "_keychain_calls")
            rest_[r, w] = m(r, "program_signin", "signin_" w "_rest_ms")
            cell_split[r, w] = ms(kc_[r, w]) " (" kn_[r, w] " calls) + " ms(rest_[r, w])
            ok_rest[r, w] = rest_[r, w] != "" && rest_[r, w] <= 2
        }
    }
    d = "default"; s = "software"
    row("Launch → first frame, floor (F)", cell_f[d], cell_f[s], "", "", "")
    row("Launch → first frame, program", cell_ff[d], cell_ff[s], "≤ 1.1× F", verdict(ok_ff[d]), verdict(ok_ff[s]))
    row("Launch → sign-in form ready (focus in e-mail), empty keychain", cell_fr[d], cell_fr[s], "≤ 1.0× F", verdict(ok_fr[d]), verdict(ok_fr[s]))
    row("Launch → home from a stored sign-in", cell_hm[d], cell_hm[s], "≤ 1.0× F", verdict(ok_hm[d]), verdict(ok_hm[s]))
    row("Idle RSS after 3 s: sign-in form vs floor", cell_rss[d], cell_rss[s], "≤ 1.10× floor", verdict(ok_rss[d]), verdict(ok_rss[s]))
    row("Idle anonymous memory (RssAnon): form vs floor", cell_an[d], cell_an[s], "", "", "")
    row("Static sign-in form, 5 s: frames, CPU (of one core)", cell_static[d], cell_static[s], "0 frames, < 0.5 %", verdict(ok_static[d]), verdict(ok_static[s]))
    row("Floor idle, 5 s: frames, CPU", cell_fidle[d], cell_fidle[s], "", "", "")
    row("Splash spinner, 5 s: frame rate, CPU (× floor spinner at ≤ 60 fps)", cell_sp[d], cell_sp[s], "≤ 60 fps, ≤ 1.2× floor", verdict(ok_sp[d]), verdict(ok_sp[s]))
    row("Floor spinner (Shape moved by a 16 ms Timer), 5 s: frame rate, CPU", cell_fsp[d], cell_fsp[s], "", "", "")
    if (cell_busy[d] != "")
        row("Floor BusyIndicator uncapped, 5 s: frame rate, CPU", cell_busy[d], cell_busy[s], "", "", "")
    row("Sign-in, first in the process: submit → request + answer → home = client", cell_si[d, "first"], cell_si[s, "first"], "≤ 35 ms", verdict(ok_si[d, "first"]), verdict(ok_si[s, "first"]))
    row("Sign-in, first: client = keychain round trips + the rest", cell_split[d, "first"], cell_split[s, "first"], "", "", "")
    row("Sign-in, warm: submit → request + answer → home = client", cell_si[d, "warm"], cell_si[s, "warm"], "", "", "")
    row("Sign-in, warm: client = keychain round trips (read device id, write token, write record) + the rest", cell_split[d, "warm"], cell_split[s, "warm"], "rest ≤ 2 ms", verdict(ok_rest[d, "warm"]), verdict(ok_rest[s, "warm"]))
    print ""
    print "| Stripped size | bytes | KiB |"
    print "|---|---|---|"
    while ((getline line < sizes) > 0) {
        split(line, f, " ")
        printf "| %s | %d | %.0f |\n", f[1], f[2], f[2] / 1024
    }
}
