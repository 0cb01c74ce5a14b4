"""Real mail servers on loopback for the end-to-end scripts: a throwaway
dovecot (POP3 and POP3S, maildirs in a test folder) and an aiosmtpd sink
that keeps every message and checks logins."""
import os
import pwd
import shutil
import socket
import subprocess
import time


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def dovecot_binary():
    """The dovecot program, or None when it is not installed."""
    found = shutil.which("dovecot") or "/usr/sbin/dovecot"
    return found if os.path.exists(found) else None


def maildir_new(t, user):
    return os.path.join(t, "mail", user, "new")


def add_messages(t, user, count, start=0):
    """Drops `count` messages into the user's maildir."""
    new = maildir_new(t, user)
    owner = _mail_owner()
    for i in range(start, start + count):
        path = os.path.join(new, f"{i}.m.host")
        with open(path, "w") as f:
            f.write(f"From: a@b\r\nSubject: {i}\r\n\r\nx\r\n")
        if os.geteuid() == 0:
            os.chown(path, *owner)


def empty_mailbox(t, user):
    """Deletes every message of the user, read or not."""
    for sub in ("new", "cur"):
        folder = os.path.join(t, "mail", user, sub)
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))


def _mail_owner():
    # Mail belongs to nobody when dovecot runs as root.
    if os.geteuid() == 0:
        return 65534, 65534
    return os.geteuid(), os.getegid()


def start_dovecot(t, boxes):
    """Starts dovecot on free loopback ports with the certificates already
    made in folder `t` ("good.crt", "good.key") and a mailbox per entry of
    `boxes` (user -> number of messages; the password is "pw-" + user).
    Returns (process, pop3 port, pop3s port, log path)."""
    dovecot = dovecot_binary()
    root = os.geteuid() == 0
    if root:
        # Dovecot's own unprivileged users.
        internal, login = "dovecot", "dovenull"
    else:
        internal = login = pwd.getpwuid(os.geteuid()).pw_name
    mail_uid, mail_gid = _mail_owner()
    os.chmod(t, 0o755)
    for d in ("run", "state", "home", "mail"):
        os.makedirs(os.path.join(t, d), exist_ok=True)
    with open(os.path.join(t, "passwd"), "w") as f:
        for user in boxes:
            f.write(f"{user}:{{PLAIN}}pw-{user}\n")
    for user, n in boxes.items():
        for sub in ("cur", "new", "tmp"):
            os.makedirs(os.path.join(t, "mail", user, sub))
        add_messages(t, user, n)
    if root:
        for dirpath, dirnames, filenames in os.walk(os.path.join(t, "mail")):
            for name in dirnames + filenames:
                os.chown(os.path.join(dirpath, name), mail_uid, mail_gid)
            os.chown(dirpath, mail_uid, mail_gid)
        os.chown(os.path.join(t, "home"), mail_uid, mail_gid)
    pop3, pop3s = free_port(), free_port()
    conf = os.path.join(t, "dovecot.conf")
    log = os.path.join(t, "dovecot.log")
    with open(conf, "w") as f:
        f.write(f"""protocols = pop3
listen = 127.0.0.1
base_dir = {t}/run
state_dir = {t}/state
log_path = {log}
ssl = yes
ssl_cert = <{t}/good.crt
ssl_key = <{t}/good.key
disable_plaintext_auth = no
auth_mechanisms = plain
default_internal_user = {internal}
default_login_user = {login}
first_valid_uid = 1
mail_location = maildir:{t}/mail/%u
pop3_uidl_format = %08Xu%08Xv
passdb {{
  driver = passwd-file
  args = scheme=PLAIN username_format=%u {t}/passwd
}}
userdb {{
  driver = static
  args = uid={mail_uid} gid={mail_gid} home={t}/home/%u
}}
service pop3-login {{
  chroot =
  inet_listener pop3 {{
    address = 127.0.0.1
    port = {pop3}
  }}
  inet_listener pop3s {{
    address = 127.0.0.1
    port = {pop3s}
    ssl = yes
  }}
}}
service anvil {{
  chroot =
}}
""")
    server = subprocess.Popen([dovecot, "-F", "-c", conf],
                              stdout=subprocess.DEVNULL,
                              stderr=subprocess.STDOUT)
    for _ in range(100):
        try:
            socket.create_connection(("127.0.0.1", pop3), 0.2).close()
            break
        except OSError:
            time.sleep(0.1)
    return server, pop3, pop3s, log


class Sink:
    """An aiosmtpd handler keeping each message, and an authenticator that
    takes "taro"/"pw" and notes whether each login came over TLS."""

    def __init__(self):
        self.messages = []
        self.logins = []

    async def handle_DATA(self, server, session, envelope):
        self.messages.append(envelope)
        return "250 OK"

    def authenticate(self, server, session, envelope, mechanism, auth_data):
        from aiosmtpd.smtp import AuthResult
        self.logins.append((auth_data.login, auth_data.password,
                            session.ssl is not None))
        return AuthResult(success=auth_data.login == b"taro" and
                          auth_data.password == b"pw")


def start_smtp(sink, port, tls_context):
    """aiosmtpd on loopback; with a TLS context it requires STARTTLS, then
    AUTH."""
    from aiosmtpd.controller import Controller
    kwargs = dict(authenticator=sink.authenticate,
                  auth_require_tls=tls_context is not None)
    if tls_context is not None:
        kwargs.update(tls_context=tls_context, require_starttls=True,
                      auth_required=True)
    controller = Controller(sink, hostname="127.0.0.1", port=port, **kwargs)
    controller.start()
    return controller


def body_lines(envelope):
    """The parsed message and its body's lines, decoded by its charset."""
    import email
    import email.policy
    message = email.message_from_bytes(envelope.content,
                                       policy=email.policy.compat32)
    charset = message.get_content_charset()
    text = message.get_payload(decode=True).decode(charset)
    return message, text.split("\r\n")[:-1]
