"""Reads a workbook back with an independent reader and prints what a test
checks as JSON: cell values and types, resolved colours, bold, borders,
merged cells, row heights, column widths, selection and package facts."""
import json
import sys
import zipfile
import xml.etree.ElementTree as ET

import openpyxl
from openpyxl.styles.colors import COLOR_INDEX
from openpyxl.utils.cell import column_index_from_string, coordinate_from_string
from openpyxl.utils.escape import unescape

MAIN = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
XML_SPACE = '{http://www.w3.org/XML/1998/namespace}space'


def resolve(color, palette):
    if color is None:
        return None
    if color.type == 'rgb' and color.rgb not in (None, '00000000'):
        return str(color.rgb)[-6:].upper()
    if color.type == 'indexed' and color.indexed is not None:
        if color.indexed < len(palette):
            return palette[color.indexed][-6:].upper()
    return None


def main(path):
    wb = openpyxl.load_workbook(path)
    ws = wb.worksheets[0]
    palette = list(wb._colors) if wb._colors else list(COLOR_INDEX)
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            fill = c.fill.fgColor if c.fill is not None and c.fill.fill_type == 'solid' else None
            value = c.value
            # The format's _xHHHH_ escapes, which the spreadsheet application
            # decodes in every text and this reader only in shared strings.
            if isinstance(value, str):
                value = unescape(value)
            info = {
                'v': value,
                't': c.data_type,
                'bold': bool(c.font.b),
                'fill': resolve(fill, palette),
                'color': resolve(c.font.color, palette),
                'top': c.border.top.style if c.border.top is not None else None,
                'bottom': c.border.bottom.style if c.border.bottom is not None else None,
                'wrap': bool(c.alignment.wrap_text),
                'valign': c.alignment.vertical,
            }
            cells[c.coordinate] = info
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
        types = ET.fromstring(z.read('[Content_Types].xml'))
        workbook_type = None
        for o in types:
            if o.get('PartName') == '/xl/workbook.xml':
                workbook_type = o.get('ContentType')
        styles = ET.fromstring(z.read('xl/styles.xml'))
        counts = {}
        for part in ('fonts', 'fills', 'borders', 'cellXfs'):
            node = styles.find(MAIN + part)
            counts[part] = [int(node.get('count', -1)), len(list(node))]
        sheet = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
        rows = [int(r.get('r')) for r in sheet.iter(MAIN + 'row')]
        cols_in_order = True
        for r in sheet.iter(MAIN + 'row'):
            refs = [coordinate_from_string(c.get('r')) for c in r.findall(MAIN + 'c')]
            cols = [column_index_from_string(letters) for letters, _ in refs]
            if any(n != int(r.get('r')) for _, n in refs) or cols != sorted(set(cols)):
                cols_in_order = False
        # The spreadsheet application drops a text's outer blanks unless the
        # text element says to preserve them (this reader keeps them anyway).
        unpreserved = []
        for c in sheet.iter(MAIN + 'c'):
            for t in c.iter(MAIN + 't'):
                text = t.text or ''
                if text != text.strip() and t.get(XML_SPACE) != 'preserve':
                    unpreserved.append(c.get('r'))
        selections = [dict(s.attrib) for s in sheet.iter(MAIN + 'selection')]
        dimension = sheet.find(MAIN + 'dimension')
    print(json.dumps({
        'sheetNames': wb.sheetnames,
        'workbookType': workbook_type,
        'parts': names,
        'cells': cells,
        'merges': sorted(str(m) for m in ws.merged_cells.ranges),
        'heights': {str(k): v.height for k, v in ws.row_dimensions.items() if v.height},
        'widths': {k: v.width for k, v in ws.column_dimensions.items() if v.customWidth},
        'styleCounts': counts,
        'rowsInOrder': rows == sorted(rows) and len(rows) == len(set(rows)),
        'cellsInRows': cols_in_order,
        'selections': selections,
        'unpreservedBlanks': unpreserved,
        'dimension': dimension.get('ref') if dimension is not None else None,
    }, ensure_ascii=False, default=str))


if __name__ == '__main__':
    main(sys.argv[1])
