#!/usr/bin/env python3
"""Writes a made-up Maxient export as a fixture for the TDS double.

Deterministic: the same arguments give the same file. Every name, address and
note is invented. Dates are laid out around --base-date so that the demo shows
open, overdue and upcoming cases; pass today's date to keep it current.
"""
import argparse
import datetime as dt
import json
import random

COLUMNS = [
    "case_number", "file_id", "report_number", "assigned_to_name", "first_name", "last_name",
    "full_name", "email_address", "phone", "mobile_phone", "role", "status", "type",
    "case_created_date", "notes_file_history", "author_name", "note_subject", "note_status",
    "date_created_utc", "last_edited_utc", "msg_id", "tags", "milestones", "deadline",
    "incident_location", "incident_location_specific", "referred_by", "reported_date",
]

FIRST = ["Ansel", "Brisa", "Calder", "Dahlia", "Emeric", "Fenna", "Galen", "Hollis", "Ilse", "Jory",
         "Kestrel", "Linnea", "Marek", "Nola", "Orrin", "Priya", "Quill", "Rosalind", "Soren", "Tamsin",
         "Ulric", "Vesna", "Wren", "Xiomara", "Yannick", "Zelie", "Élodie", "Søren", "Anaïs", "Tobiah"]
LAST = ["Ashgrove", "Brightwater", "Carrow", "Dunmore", "Ellery", "Fairhollow", "Gillan", "Harwick",
        "Ivers", "Jessamine", "Kettering", "Larkspur", "Merriden", "Northcott", "Oakhurst", "Pellbrook",
        "Quarles", "Rookwood", "Stellan", "Thistlewood", "Underhay", "Vantner", "Whitlock", "Yardley"]
ASSIGNEES = ["Marguerite Holloway", "Desmond Achterberg", "Priscilla Vane", "Tobias Merrow",
             "Imogen Castellane", "Rafferty Quist"]
ROLES = ["Complainant", "Respondent", "Witness", "Reporter", "Advisor"]
STATUSES = ["Open", "Open", "Open", "Open - Pending Review", "Reopened", "Pending", "Closed", "Closed",
            "On Hold"]
TYPES = ["QVRA - Informational", "Halvex - Informational", "QVRA - Alt Resolution", "QVRA - Queries",
         "QVRA - Investigations", "Halvex - Investigation", "Title IX Investigation",
         "QVRA - Investigations (EEOC)", "Halvex - External Investigation (FCHR)", "YAX - Pregnancy Modification",
         "ADA - Accommodations", "ADA - Equipment Retrieval", "QVRA - Religious Accommodations",
         "Housing Concern", ""]
TAGS = ["Athletics", "Residence Hall", "Graduate", "Employee", "Retaliation", "Interim Measures",
        "No Contact Order", "Online", "Study Abroad", "Priority"]
LOCATIONS = [("North Campus", "Brackenridge Hall"), ("Main Campus", "Library, 3rd floor"),
             ("Athletics Complex", "Locker room B"), ("Off Campus", "Harbor Street apartments"),
             ("Online", "Course discussion board"), ("Medical Center", "Clinic waiting area"), ("", "")]
REFERRERS = ["Dean of Students", "Residence Life", "Campus Police", "Self-referral", "Faculty member",
             "Human Resources", ""]
CATEGORIES = ["Intake", "Phone Call", "Meeting", "Email", "Interim Measures", "Outcome Letter", "Follow-up"]
NOTE_LINES = ["Discussed the reporting options and available resources.",
              "Confirmed availability for a meeting next week.",
              "Shared the written summary for review.",
              "Party asked for an advisor to be present.",
              "Documents received and added to the file.",
              "Scheduling conflict; proposed two new dates.",
              "Reviewed the interim measures already in place."]
MILESTONE_NAMES = ["Intake complete", "Notice sent", "Interviews scheduled", "Evidence review",
                   "Hearing set", "Draft report shared", "Response due", "Decision issued", "Appeal window"]


def date_text(day):
    return day.strftime("%Y-%m-%d")


def stamp(day, rng):
    return dt.datetime.combine(day, dt.time(rng.randrange(8, 18), rng.randrange(60), rng.randrange(60))).strftime(
        "%Y-%m-%d %H:%M:%S")


def milestones_text(rng, base):
    """One milestones cell in one of the formats the export is known to use."""
    items = []
    for name in rng.sample(MILESTONE_NAMES, rng.randrange(1, 5)):
        when = base + dt.timedelta(days=rng.randrange(-40, 60))
        if rng.random() < 0.5:
            items.append(f"{name} {date_text(when)}")
        elif rng.random() < 0.5:
            items.append(f"{name} {when.month}/{when.day}/{when.year % 100:02d}")
        else:
            items.append(name)
    style = rng.randrange(7)
    if style == 0:
        return '"[' + "; ".join(items) + ']"'  # list wrapped in a quote and a bracket
    if style == 1:
        return "; ".join(items)
    if style == 2:
        return " | ".join(items)
    if style == 3:
        return "\n".join("- " + item for item in items)
    if style == 4:
        return "\\n".join(items)  # the escape written out
    if style == 5:
        return "\r\n".join("* " + item for item in items)
    return "[" + "; ".join(items) + "]"


def person(rng, used_emails):
    first, last = rng.choice(FIRST), rng.choice(LAST)
    handle = f"{first.lower()}.{last.lower()}".encode("ascii", "ignore").decode()
    email = f"{handle}@students.norvale.example"
    if email in used_emails:
        email = f"{handle}{len(used_emails)}@students.norvale.example"
    used_emails.add(email)
    return first, last, email


def generate(cases, base, seed):
    rng = random.Random(seed)
    rows, milestone_rows, used_emails = [], [], set()
    for index in range(cases):
        created = base - dt.timedelta(days=rng.randrange(3, 540))
        year = created.year
        case_number = f"{year}-{index + 1:05d}"
        file_base = f"F{year % 100:02d}{index + 1:05d}"
        status = rng.choice(STATUSES)
        case_type = rng.choice(TYPES)
        assignee = rng.choice(ASSIGNEES)
        tags = ", ".join(rng.sample(TAGS, rng.randrange(0, 3)))
        location, specific = rng.choice(LOCATIONS)
        referred = rng.choice(REFERRERS)
        reported = created - dt.timedelta(days=rng.randrange(0, 10))
        deadline = date_text(base + dt.timedelta(days=rng.randrange(-30, 75))) if rng.random() < 0.55 else ""
        export_milestones = milestones_text(rng, base) if rng.random() < 0.4 else ""
        report_number = f"R{year}-{rng.randrange(1000, 9999)}" if rng.random() < 0.8 else ""
        people = rng.choice([1, 2, 2, 3, 3, 4, 5])
        first_suffix = 1 if rng.random() < 0.92 else 2  # a few cases lack their 01 person
        for p in range(people):
            suffix = first_suffix + p
            file_id = f"{file_base}{suffix:02d}"
            first, last, email = person(rng, used_emails)
            phone = f"(555) {rng.randrange(200, 999)}-{rng.randrange(1000, 9999)}" if rng.random() < 0.7 else None
            mobile = f"555-{rng.randrange(200, 999)}-{rng.randrange(1000, 9999)}" if rng.random() < 0.5 else None
            role = "Complainant" if p == 0 else rng.choice(ROLES[1:])
            full_name = f"{first} {last}" if rng.random() < 0.85 else ""  # some rows rely on the fallback
            notes = rng.randrange(0, 4) if p < 2 else rng.randrange(0, 2)
            for n in range(max(notes, 1)):
                has_note = n < notes
                written = created + dt.timedelta(days=rng.randrange(0, 60))
                category = rng.choice(CATEGORIES)
                body = f"{category}\r\n{rng.choice(NOTE_LINES)} {rng.choice(NOTE_LINES)}" if has_note else None
                row = {
                    "case_number": case_number if rng.random() < 0.95 else None,
                    "file_id": file_id,
                    "report_number": report_number if p == 0 else rng.choice([report_number, ""]),
                    "assigned_to_name": assignee,
                    "first_name": first, "last_name": last, "full_name": full_name,
                    "email_address": email if rng.random() < 0.9 else " ",
                    "phone": phone, "mobile_phone": mobile, "role": role,
                    "status": status if p == 0 else rng.choice([status, ""]),
                    "type": case_type,
                    "case_created_date": date_text(created),
                    "notes_file_history": body,
                    "author_name": rng.choice(ASSIGNEES) if has_note else None,
                    "note_subject": f"{category} - {last}" if has_note else None,
                    "note_status": rng.choice(["Final", "Draft"]) if has_note else None,
                    "date_created_utc": stamp(written, rng) if has_note else None,
                    "last_edited_utc": stamp(written + dt.timedelta(days=rng.randrange(0, 3)), rng) if has_note else None,
                    "msg_id": f"MSG{index:05d}{p:02d}{n:02d}" if has_note else None,
                    "tags": tags, "milestones": export_milestones, "deadline": deadline,
                    "incident_location": location, "incident_location_specific": specific,
                    "referred_by": referred, "reported_date": date_text(reported),
                }
                rows.append(row)
            if rng.random() < 0.6:
                milestone_rows.append([file_id, milestones_text(rng, base)])
                if rng.random() < 0.2:  # a second row for the same file id, merged by the load
                    milestone_rows.append([" " + file_id, milestones_text(rng, base)])
    rng.shuffle(rows)  # the export comes in no particular order
    return rows, milestone_rows


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", required=True, help="fixture file to write")
    parser.add_argument("--cases", type=int, default=320)
    parser.add_argument("--seed", type=int, default=20240917)
    parser.add_argument("--base-date", default="2025-03-01", help="YYYY-MM-DD the dates are laid out around")
    parser.add_argument("--user", default="maxient_reader")
    parser.add_argument("--password", required=True)
    args = parser.parse_args()
    base = dt.date.fromisoformat(args.base_date)
    rows, milestone_rows = generate(args.cases, base, args.seed)
    fixture = {
        "database": "Halvex",
        "user": args.user,
        "password": args.password,
        "tables": [
            {"schema": "raw", "name": "maxient_allcasesummary", "columns": COLUMNS,
             "rows": [{k: v for k, v in row.items() if v is not None} for row in rows]},
            {"schema": "raw", "name": "maxient_milestones", "columns": ["file_id", "milestones"],
             "rows": milestone_rows},
        ],
    }
    with open(args.out, "w", encoding="utf-8") as out:
        json.dump(fixture, out, ensure_ascii=False, indent=None, separators=(",", ":"))
        out.write("\n")
    print(f"wrote {len(rows)} export rows for {args.cases} cases to {args.out}")


if __name__ == "__main__":
    main()
