#include "reset_page.h"

#include <nlohmann/json.hpp>

namespace ostrevin::dev_backend {

std::string resetPasswordPage(std::string_view token)
{
    // The token is embedded as a JSON string literal; being base64url it needs no
    // escaping, but the JSON writer makes that independent of where it came from.
    const std::string tokenLiteral = nlohmann::ordered_json(std::string(token)).dump();
    return R"(<!DOCTYPE html>
<html lang="hu"><head><meta charset="utf-8"><title>Új jelszó</title></head>
<body>
<h1>Új jelszó megadása</h1>
<form id="f">
<input id="p" type="password" minlength="8" required autocomplete="new-password" placeholder="Új jelszó">
<button type="submit">Mentés</button>
</form>
<p id="m"></p>
<script>
document.getElementById('f').addEventListener('submit', async (e) => {
  e.preventDefault();
  const r = await fetch('/auth/reset-password', {method: 'POST', headers: {'Content-Type': 'application/json'},
    body: JSON.stringify({token: )"
        + tokenLiteral + R"(, new_password: document.getElementById('p').value})});
  const b = await r.json().catch(() => ({}));
  const d = b.detail;
  document.getElementById('m').textContent =
    typeof d === 'string' ? d : Array.isArray(d) ? d.map(x => x.msg).join(' ') : String(r.status);
});
</script>
</body></html>
)";
}

} // namespace ostrevin::dev_backend
